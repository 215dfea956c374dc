#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tembrix {

// The cells of one track side, eight to a byte, the first cell to pass the
// head in the most significant bit.
struct PackedCells {
    std::vector<std::uint8_t> bytes;
    std::size_t count = 0;

    // Appends the `cells` highest bits of `byte`.
    void Append(std::uint8_t byte, unsigned cells = 8);
};

// A sector found in the MFM cells of one track, as its ID field names it.
struct MfmSector {
    std::uint8_t cylinder = 0;
    std::uint8_t head = 0;
    std::uint8_t number = 0;
    std::uint8_t sizeCode = 0;
    bool crcOk = false;          // of its data field; its ID field's always is
    std::uint8_t mark = 0xFB;    // of its data field: 0xF8 when deleted
    std::uint16_t storedCrc = 0; // as read, so copies of a field can be merged
    std::vector<std::uint8_t> bytes;
};

// True when `crc` is the CRC of a data field of mark `mark` holding `bytes`.
bool MfmDataCrcMatches(std::uint8_t mark, std::span<const std::uint8_t> bytes, std::uint16_t crc);

// IBM MFM needs no larger sectors; a size code above this is taken for noise.
inline constexpr std::uint8_t kMaxMfmSizeCode = 6;

// Decodes the sectors of one track from its cells. Syncs are found at any
// cell; the track is circular, so a sector across the index is found whole,
// and each is found once, where it starts. A data field belongs to the ID
// field just before it.
std::vector<MfmSector> DecodeMfmTrack(const PackedCells& cells);

} // namespace tembrix
