#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/expected.h"

namespace tembrix {

// True when `start` begins a zip archive (or an empty one's end record).
bool IsZip(std::span<const std::uint8_t> start);

// The one file of the zip archive `packed` (stored or deflated, checked
// against its CRC-32), found through the archive's central directory.
// Folders and the files a Mac adds beside every file are not counted.
// DiskUnreadable when the archive is damaged, holds no file or more than
// one, or that file would pass kMaxInflatedBytes.
Expected<std::vector<std::uint8_t>> UnzipOneFile(std::span<const std::uint8_t> packed);

} // namespace tembrix
