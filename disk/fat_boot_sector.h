#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/expected.h"

namespace tembrix {

enum class FatType { Fat12, Fat16 };

inline constexpr std::size_t kBootSectorSize = 512;
inline constexpr std::uint32_t kFirstCluster = 2;

// Where a FAT12/FAT16 file system keeps its regions, in bytes from the start
// of the image. Every region lies inside the total sectors.
struct FatGeometry {
    FatType type = FatType::Fat12;
    std::uint32_t bytesPerSector = 0;
    std::uint32_t sectorsPerCluster = 0;
    std::uint32_t fatCount = 0;
    std::uint32_t rootEntries = 0;
    std::uint64_t totalSectors = 0;
    std::uint32_t clusterCount = 0; // data clusters, numbered 2 to clusterCount + 1

    std::uint64_t fatOffset = 0;
    std::uint64_t fatBytes = 0;     // one copy
    std::uint64_t fatBytesUsed = 0; // the whole sectors of one copy that clusters 0 to LastCluster() take
    std::uint64_t rootOffset = 0;
    std::uint64_t rootBytes = 0;
    std::uint64_t dataOffset = 0;

    std::uint64_t TotalBytes() const { return totalSectors * bytesPerSector; }
    std::uint64_t ClusterBytes() const { return std::uint64_t{sectorsPerCluster} * bytesPerSector; }
    std::uint32_t LastCluster() const { return clusterCount + kFirstCluster - 1; }
    // `cluster` must lie in kFirstCluster..LastCluster().
    std::uint64_t ClusterOffset(std::uint32_t cluster) const {
        return dataOffset + std::uint64_t{cluster - kFirstCluster} * ClusterBytes();
    }
};

// Checks the BIOS parameter block of `bootSector` (its first 512 bytes) and
// derives the regions. NotADiskImage, its detail saying which field is wrong,
// for anything but a sound FAT12 or FAT16 volume.
Expected<FatGeometry> ParseBootSector(std::span<const std::uint8_t> bootSector);

} // namespace tembrix
