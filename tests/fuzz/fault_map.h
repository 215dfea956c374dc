#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "disk/image_reader.h"

namespace tembrix {

// An input's last bytes mark the first 256 sectors of its image: a bit
// each, unreadable, then a bit each, damaged.
inline constexpr std::size_t kFaultMapBytes = 64;

std::unique_ptr<ImageReader> WithFaults(std::unique_ptr<ImageReader> image, std::span<const std::uint8_t> map);

} // namespace tembrix
