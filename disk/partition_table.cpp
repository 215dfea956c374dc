/*
 * Reads the four entries of a master boot record and picks the one whose file system can be read.
 * ReadPartitionTable either returns the used entries or rejects the whole sector as no table.
 * ChooseFatPartition takes that list, turns the first FAT12 or FAT16 entry into a byte range
 * clipped to the image, and words its refusal with WhyNotRead when no entry fits.
 */
#include "disk/partition_table.h"

#include <algorithm>

#include <fmt/format.h>

#include "disk/wording.h"
#include "engine/byte_cursor.h"

namespace tembrix {

namespace {

// Four entries of 16 bytes fill bytes 446 to 509, ending just before the 0x55 0xAA at 510; the
// third starts at 446 + 2 * 16 = 478.
constexpr std::size_t kTableOffset = 446;
constexpr std::size_t kEntrySize = 16;
constexpr int kEntries = 4;

bool IsFat12Or16(std::uint8_t type) {
    return type == 0x01 || type == 0x04 || type == 0x06 || type == 0x0E;
}
bool IsFat32(std::uint8_t type) {
    return type == 0x0B || type == 0x0C;
}

// Why a partition that is not FAT12 or FAT16 is not read.
std::string WhyNotRead(const Partition& p) {
    if (IsFat32(p.type))
        return fmt::format("partition {} is FAT32 (type 0x{:02X}), which is not supported", p.number, p.type);
    if (p.type == 0x05 || p.type == 0x0F || p.type == 0x85)
        return fmt::format("partition {} is an extended partition (type 0x{:02X}), whose partitions are not read",
                           p.number, p.type);
    if (p.type == 0xEE)
        return fmt::format("partition {} guards a GPT partition table (type 0xEE), which is not supported", p.number);
    return fmt::format("partition {} is of type 0x{:02X}", p.number, p.type);
}

Unexpected Refused(std::string why) {
    return Fail({ErrorKind::NotADiskImage, {}, 0, std::move(why)});
}

} // namespace

std::optional<std::vector<Partition>> ReadPartitionTable(std::span<const std::uint8_t> firstSector) {
    if (firstSector.size() < 512 || firstSector[510] != 0x55 || firstSector[511] != 0xAA) return std::nullopt;
    std::vector<Partition> partitions;
    for (int i = 0; i < kEntries; ++i) {
        const auto entry = firstSector.subspan(kTableOffset + static_cast<std::size_t>(i) * kEntrySize, kEntrySize);
        // The flag is checked ahead of the type, so even an unused entry with a stray flag rejects
        // the whole sector.
        if (entry[0] != 0x00 && entry[0] != 0x80) return std::nullopt;
        // The number comes from the slot, so skipping an unused entry does not renumber the later
        // ones. Both reads lie within the 16 bytes of `entry`, so their results can be
        // dereferenced.
        const Partition partition{i + 1, entry[4], *ReadLe32(entry, 8), *ReadLe32(entry, 12)};
        if (partition.type == 0) continue;
        if (partition.firstSector == 0 || partition.sectorCount == 0) return std::nullopt;
        partitions.push_back(partition);
    }
    if (partitions.empty()) return std::nullopt;
    return partitions;
}

Expected<ChosenPartition> ChooseFatPartition(const std::vector<Partition>& partitions, std::uint64_t imageBytes) {
    const auto chosen =
        std::find_if(partitions.begin(), partitions.end(), [](const Partition& p) { return IsFat12Or16(p.type); });
    if (chosen == partitions.end()) {
        std::vector<std::string> why;
        for (const Partition& p : partitions) why.push_back(WhyNotRead(p));
        return Refused("its partition table holds no FAT12 or FAT16 partition: " + Join(why, "; "));
    }
    const Partition& p = *chosen;
    // ReadPartitionTable fills both counts from 32-bit fields, so the products fit in 64 bits:
    // first sector 2048 gives offset 1048576.
    ChosenPartition result{p, p.firstSector * kPartitionSectorBytes, p.sectorCount * kPartitionSectorBytes, {}};
    if (result.offset >= imageBytes)
        return Refused(fmt::format("its partition {} starts at byte {}, past the end of the image at byte {}", p.number,
                                   result.offset, imageBytes));
    // The offset is known to be below `imageBytes` here, so the subtraction cannot wrap.
    if (imageBytes - result.offset < result.bytes) {
        result.warnings.push_back({.kind = DiskWarningKind::PartitionCut, .partition = p.number});
        result.bytes = imageBytes - result.offset;
    }

    DiskWarning unread{.kind = DiskWarningKind::PartitionsLeftUnread, .partition = p.number};
    // FAT32 partitions are listed as well, though they could not have been chosen; other types
    // left behind raise no warning.
    for (const Partition& other : partitions)
        if (other.number != p.number && (IsFat12Or16(other.type) || IsFat32(other.type)))
            unread.others.push_back(other.number);
    if (!unread.others.empty()) result.warnings.push_back(std::move(unread));
    return result;
}

} // namespace tembrix
