#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "disk/image_reader.h"
#include "engine/expected.h"

namespace tembrix {

// ImageDisk's files start "IMD " and a version that varies by writer.
inline constexpr std::string_view kImdSignature = "IMD ";

// The sectors of the IMD file `file`. DiskUnreadable, without a path, when a
// track record is not one ImageDisk writes; a file cut short keeps the
// sectors before the cut.
Expected<std::unique_ptr<ImageReader>> OpenImdImage(std::span<const std::uint8_t> file);

} // namespace tembrix
