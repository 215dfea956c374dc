#include "disk/fat_boot_sector.h"

#include "disk/little_endian.h"

namespace tembrix {

namespace {

constexpr std::uint64_t kFat12MaxClusters = 4084;
constexpr std::uint64_t kFat16MaxClusters = 65524;
constexpr std::uint64_t kDirectoryEntrySize = 32;

bool IsPowerOfTwo(std::uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

std::uint64_t FatBytesNeeded(FatType type, std::uint64_t clusterCount)
{
    const std::uint64_t entries = clusterCount + kFirstCluster;
    return type == FatType::Fat12 ? (entries * 3 + 1) / 2 : entries * 2;
}

} // namespace

std::optional<FatGeometry> ParseBootSector(std::span<const std::uint8_t> bootSector, std::string& error)
{
    if (bootSector.size() < kBootSectorSize) {
        error = "too small to hold a boot sector";
        return std::nullopt;
    }
    FatGeometry g;
    g.bytesPerSector = *ReadLe16(bootSector, 11);
    g.sectorsPerCluster = *ReadLe8(bootSector, 13);
    const std::uint32_t reservedSectors = *ReadLe16(bootSector, 14);
    g.fatCount = *ReadLe8(bootSector, 16);
    g.rootEntries = *ReadLe16(bootSector, 17);
    const std::uint32_t totalSectors16 = *ReadLe16(bootSector, 19);
    const std::uint32_t fatSectors = *ReadLe16(bootSector, 22);
    const std::uint32_t totalSectors32 = *ReadLe32(bootSector, 32);
    g.totalSectors = totalSectors16 != 0 ? totalSectors16 : totalSectors32;

    const std::uint32_t bps = g.bytesPerSector;
    if (bps != 512 && bps != 1024 && bps != 2048 && bps != 4096) {
        error = "bytes per sector is " + std::to_string(bps) + ", not 512, 1024, 2048 or 4096";
        return std::nullopt;
    }
    if (!IsPowerOfTwo(g.sectorsPerCluster) || g.sectorsPerCluster > 128) {
        error = "sectors per cluster is " + std::to_string(g.sectorsPerCluster) + ", not a power of two from 1 to 128";
        return std::nullopt;
    }
    if (reservedSectors == 0) {
        error = "no reserved sectors, so no room for the boot sector";
        return std::nullopt;
    }
    if (g.fatCount == 0) {
        error = "the number of FATs is 0";
        return std::nullopt;
    }
    if (g.rootEntries == 0) {
        error = "the root directory has no entries (FAT32 is not supported)";
        return std::nullopt;
    }
    if (g.totalSectors == 0) {
        error = "the total number of sectors is 0";
        return std::nullopt;
    }
    if (fatSectors == 0) {
        error = "the FAT size is 0 sectors (FAT32 is not supported)";
        return std::nullopt;
    }

    const std::uint64_t rootSectors = (g.rootEntries * kDirectoryEntrySize + bps - 1) / bps;
    const std::uint64_t dataSector = reservedSectors + std::uint64_t{g.fatCount} * fatSectors + rootSectors;
    if (dataSector >= g.totalSectors) {
        error = "its FATs and root directory take " + std::to_string(dataSector) + " of its " +
                std::to_string(g.totalSectors) + " sectors, leaving none for data";
        return std::nullopt;
    }
    const std::uint64_t clusterCount = (g.totalSectors - dataSector) / g.sectorsPerCluster;
    if (clusterCount == 0) {
        error = "no room for a single data cluster";
        return std::nullopt;
    }
    if (clusterCount > kFat16MaxClusters) {
        error = std::to_string(clusterCount) + " clusters is too many for FAT12 or FAT16 (FAT32 is not supported)";
        return std::nullopt;
    }
    g.type = clusterCount <= kFat12MaxClusters ? FatType::Fat12 : FatType::Fat16;
    g.clusterCount = static_cast<std::uint32_t>(clusterCount);

    g.fatOffset = std::uint64_t{reservedSectors} * bps;
    g.fatBytes = std::uint64_t{fatSectors} * bps;
    g.rootOffset = g.fatOffset + g.fatBytes * g.fatCount;
    g.rootBytes = g.rootEntries * kDirectoryEntrySize;
    g.dataOffset = dataSector * bps;
    const std::uint64_t needed = FatBytesNeeded(g.type, clusterCount);
    if (g.fatBytes < needed) {
        error = "its FAT of " + std::to_string(g.fatBytes) + " bytes is too small for its " +
                std::to_string(clusterCount) + " clusters";
        return std::nullopt;
    }
    g.fatBytesUsed = (needed + bps - 1) / bps * bps;
    return g;
}

} // namespace tembrix
