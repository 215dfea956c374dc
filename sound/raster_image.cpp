/*
 * Keeps an image as one block of bytes, three to a pixel, and does its drawing by filling
 * rectangles. Sizes below 1 become 1, so there is always a first pixel.
 */
#include "sound/raster_image.h"

#include <algorithm>

namespace tembrix {

RasterImage::RasterImage(int width, int height, Rgb background)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3) {
    FillRect(0, 0, width_, height_, background);
}

Rgb RasterImage::At(int x, int y) const {
    // Outside the image the answer is black, the default Rgb.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const std::size_t at = Index(x, y);
    return {pixels_[at], pixels_[at + 1], pixels_[at + 2]};
}

void RasterImage::FillRect(int x, int y, int width, int height, Rgb colour) {
    // Index checks nothing, so the clipping happens here: x -3 with width 5 fills columns 0 and 1.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, width_), bottom = std::min(y + height, height_);
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column) {
            const std::size_t at = Index(column, row);
            pixels_[at] = colour.red;
            pixels_[at + 1] = colour.green;
            pixels_[at + 2] = colour.blue;
        }
}

} // namespace tembrix
