/*
 * Builds a master boot record, and a disk image that starts with it and holds volumes at the
 * sectors its table states.
 */
#include "tests/support/partition_table_writer.h"

#include <algorithm>
#include <stdexcept>

namespace tembrix {

namespace {

void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace

std::vector<std::uint8_t> MakeMasterBootRecord(const std::vector<PartitionRecord>& entries) {
    if (entries.size() > 4) throw std::invalid_argument("a master boot record has four entries");
    std::vector<std::uint8_t> sector(512, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The table starts at byte 446 with 16 bytes per entry, so the fourth ends at 510, right
        // where the signature begins.
        const std::size_t at = 446 + 16 * i;
        sector[at] = entries[i].bootFlag;
        sector[at + 4] = entries[i].type;
        // The cylinder, head and sector addresses in the bytes between stay 0; the place is given
        // by sector number alone.
        PutLe32(sector, at + 8, entries[i].firstSector);
        PutLe32(sector, at + 12, entries[i].sectorCount);
    }
    sector[510] = 0x55;
    sector[511] = 0xAA;
    return sector;
}

std::vector<std::uint8_t> MakePartitionedImage(const std::vector<PartitionRecord>& entries,
                                               const std::vector<std::vector<std::uint8_t>>& volumes) {
    std::vector<std::uint8_t> image = MakeMasterBootRecord(entries);
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        // Sector 63 lies at byte 32,256. More volumes than entries throw here.
        const std::size_t at = std::size_t{entries.at(i).firstSector} * 512;
        // The maximum keeps a volume that lies before an earlier one from cutting the image short.
        // Gaps between volumes are zero.
        image.resize(std::max(image.size(), at + volumes[i].size()), 0);
        std::copy(volumes[i].begin(), volumes[i].end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return image;
}

} // namespace tembrix
