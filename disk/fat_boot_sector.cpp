/*
 * Turns the first 512 bytes of a volume into byte offsets and sizes for its FATs, root directory
 * and data clusters. The raw fields are read first and then checked one by one, since the later
 * divisions and subtractions rely on the earlier checks. The FAT type follows from the cluster
 * count, and the declared FAT must be large enough to hold an entry for every cluster.
 */
#include "disk/fat_boot_sector.h"

#include "engine/byte_cursor.h"

namespace tembrix {

namespace {

constexpr std::uint64_t kFat12MaxClusters = 4084;
constexpr std::uint64_t kFat16MaxClusters = 65524;
constexpr std::uint64_t kDirectoryEntrySize = 32;

// Clearing the lowest set bit leaves 0 for a power of two: 8 & 7 is 0, but 6 & 5 is 4. Zero is
// tested apart, as it would pass.
bool IsPowerOfTwo(std::uint32_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

// Entries 0 and 1 stand for no cluster but take room. A FAT12 entry is a byte and a half, rounded
// up: 2847 clusters need 2849 entries, so 4274 bytes.
std::uint64_t FatBytesNeeded(FatType type, std::uint64_t clusterCount) {
    const std::uint64_t entries = clusterCount + kFirstCluster;
    return type == FatType::Fat12 ? (entries * 3 + 1) / 2 : entries * 2;
}

// The image's path is for the caller to add.
Unexpected Refused(std::string why) {
    return Fail({ErrorKind::NotADiskImage, {}, 0, std::move(why)});
}

} // namespace

Expected<FatGeometry> ParseBootSector(std::span<const std::uint8_t> bootSector) {
    if (bootSector.size() < kBootSectorSize) return Refused("too small to hold a boot sector");
    FatGeometry g;
    // The size check above covers every offset read here, so the results are dereferenced
    // untested.
    g.bytesPerSector = *ReadLe16(bootSector, 11);
    g.sectorsPerCluster = *ReadU8(bootSector, 13);
    const std::uint32_t reservedSectors = *ReadLe16(bootSector, 14);
    g.fatCount = *ReadU8(bootSector, 16);
    g.rootEntries = *ReadLe16(bootSector, 17);
    const std::uint32_t totalSectors16 = *ReadLe16(bootSector, 19);
    const std::uint32_t fatSectors = *ReadLe16(bootSector, 22);
    const std::uint32_t totalSectors32 = *ReadLe32(bootSector, 32);
    // The 16-bit count wins when set; the 32-bit one serves volumes that leave it 0.
    g.totalSectors = totalSectors16 != 0 ? totalSectors16 : totalSectors32;

    const std::uint32_t bps = g.bytesPerSector;
    if (bps != 512 && bps != 1024 && bps != 2048 && bps != 4096)
        return Refused("bytes per sector is " + std::to_string(bps) + ", not 512, 1024, 2048 or 4096");
    if (!IsPowerOfTwo(g.sectorsPerCluster) || g.sectorsPerCluster > 128)
        return Refused("sectors per cluster is " + std::to_string(g.sectorsPerCluster) +
                       ", not a power of two from 1 to 128");
    if (reservedSectors == 0) return Refused("no reserved sectors, so no room for the boot sector");
    if (g.fatCount == 0) return Refused("the number of FATs is 0");
    if (g.rootEntries == 0) return Refused("the root directory has no entries (FAT32 is not supported)");
    if (g.totalSectors == 0) return Refused("the total number of sectors is 0");
    if (fatSectors == 0) return Refused("the FAT size is 0 sectors (FAT32 is not supported)");

    // Rounded up to whole sectors: 224 entries take 7168 bytes, which is 14 sectors of 512.
    const std::uint64_t rootSectors = (g.rootEntries * kDirectoryEntrySize + bps - 1) / bps;
    const std::uint64_t dataSector = reservedSectors + std::uint64_t{g.fatCount} * fatSectors + rootSectors;
    // Must come before the subtraction below, which is unsigned and would wrap.
    if (dataSector >= g.totalSectors)
        return Refused("its FATs and root directory take " + std::to_string(dataSector) + " of its " +
                       std::to_string(g.totalSectors) + " sectors, leaving none for data");
    const std::uint64_t clusterCount = (g.totalSectors - dataSector) / g.sectorsPerCluster;
    if (clusterCount == 0) return Refused("no room for a single data cluster");
    if (clusterCount > kFat16MaxClusters)
        return Refused(std::to_string(clusterCount) +
                       " clusters is too many for FAT12 or FAT16 (FAT32 is not supported)");
    // The count alone decides: 4084 clusters make FAT12, 4085 make FAT16.
    g.type = clusterCount <= kFat12MaxClusters ? FatType::Fat12 : FatType::Fat16;
    g.clusterCount = static_cast<std::uint32_t>(clusterCount);

    g.fatOffset = std::uint64_t{reservedSectors} * bps;
    g.fatBytes = std::uint64_t{fatSectors} * bps;
    g.rootOffset = g.fatOffset + g.fatBytes * g.fatCount;
    g.rootBytes = g.rootEntries * kDirectoryEntrySize;
    g.dataOffset = dataSector * bps;
    const std::uint64_t needed = FatBytesNeeded(g.type, clusterCount);
    if (g.fatBytes < needed)
        return Refused("its FAT of " + std::to_string(g.fatBytes) + " bytes is too small for its " +
                       std::to_string(clusterCount) + " clusters");
    // Whole sectors, as the FAT is read by sector: 4274 bytes become 4608.
    g.fatBytesUsed = (needed + bps - 1) / bps * bps;
    return g;
}

} // namespace tembrix
