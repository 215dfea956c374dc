#pragma once

#include <string>

namespace tembrix {

// The 120 songs a disk's directory file has room for.
inline constexpr int kFullDiskSongs = 120;

// Makes a 720K FAT12 floppy image at `imagePath` with the real FAT tools: a
// directory file naming 120 songs, and the songs, which fill the disk. The
// files are written to `stagingFolder` on the way. Throws when a tool fails.
void MakeFullDiskImage(const std::string& stagingFolder, const std::string& imagePath);

} // namespace tembrix
