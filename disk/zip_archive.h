#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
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

// The names of the files of the zip archive `packed`, as UnzipOneFile
// counts them. DiskUnreadable when its central directory is damaged.
Expected<std::vector<std::string>> ZipFileNames(std::span<const std::uint8_t> packed);

// The file `name` of the zip archive `packed`, checked as UnzipOneFile
// checks its one file. DiskUnreadable when there is none of that name.
Expected<std::vector<std::uint8_t>> UnzipNamedFile(std::span<const std::uint8_t> packed, std::string_view name);

} // namespace tembrix
