#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "disk/image_reader.h"
#include "engine/expected.h"

namespace tembrix {

// Teledisk's files: "TD" for normal, "td" for advanced compression.
inline constexpr std::size_t kTd0HeaderBytes = 12;

// True when `header` (its first 12 bytes) is a Teledisk header whose CRC
// holds, so that a raw image that happens to start "TD" is not taken for one.
bool IsTd0Header(std::span<const std::uint8_t> header);

// The sectors of the Teledisk file `file`. DiskUnreadable, without a path,
// when its records are not ones Teledisk writes (at a byte counted from the
// start of the file, once unpacked); a file cut short keeps the sectors
// before the cut.
Expected<std::unique_ptr<ImageReader>> OpenTd0Image(std::span<const std::uint8_t> file);

} // namespace tembrix
