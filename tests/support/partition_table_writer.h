#pragma once

#include <cstdint>
#include <vector>

namespace tembrix {

// One entry of a master boot record, as a fixture states it; type 0 leaves
// the entry unused.
struct PartitionRecord {
    std::uint8_t type = 0;
    std::uint32_t firstSector = 0;
    std::uint32_t sectorCount = 0;
    std::uint8_t bootFlag = 0x00;
};

// A first sector of 512 bytes: `entries` in table order from the first, and
// the 0x55 0xAA signature.
std::vector<std::uint8_t> MakeMasterBootRecord(const std::vector<PartitionRecord>& entries);

// That sector with `volumes[i]` at the first sector of `entries[i]`, as long
// as the last volume reaches.
std::vector<std::uint8_t> MakePartitionedImage(const std::vector<PartitionRecord>& entries,
                                               const std::vector<std::vector<std::uint8_t>>& volumes);

} // namespace tembrix
