#pragma once

#include <cstdint>
#include <vector>

namespace tembrix {

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A picture as rows of RGB pixels, top row first. Drawing outside it is
// clipped.
class RasterImage {
public:
    RasterImage(int width, int height, Rgb background);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb At(int x, int y) const;
    void FillRect(int x, int y, int width, int height, Rgb colour);
    // The bytes of row `y`: red, green, blue for each pixel.
    const std::uint8_t* Row(int y) const { return &pixels_[Index(0, y)]; }

private:
    std::size_t Index(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
    }

    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace tembrix
