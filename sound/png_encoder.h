#pragma once

#include <cstdint>
#include <vector>

#include "sound/raster_image.h"

namespace tembrix {

// The image as a PNG file: 8-bit RGB, not interlaced, every row unfiltered,
// compressed by zlib.
std::vector<std::uint8_t> EncodePng(const RasterImage& image);

} // namespace tembrix
