#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fat_image_builder.h"
#include "tools/song_writer.h"

namespace tembrix {

// A song of a fixture disk: its slot, its directory name and its file.
struct DiskSong {
    int slotIndex = 0;
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// A few notes on track 1, different for each `seed`.
SongSpec TinySong(int seed);

// The disk as a folder, with the upper-case names FAT floppies show.
void WriteFolderDisk(const std::filesystem::path& folder, const std::vector<DiskSong>& songs);

// The disk as a 720K FAT12 image: the directory file, then each song in
// clusters of its own, in order. `firstClusters` receives each song's first.
FatImageBuilder ImageDisk(const std::vector<DiskSong>& songs, std::vector<std::uint32_t>* firstClusters = nullptr);

} // namespace tembrix
