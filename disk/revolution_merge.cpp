/*
 * Settles on one reading of a sector from the copies that several revolutions gave.
 * ChooseSectorCopy prefers a copy whose own CRC held; failing that, it votes on the data and on
 * the stored CRC separately, and accepts the result only when the two agree.
 */
#include "disk/revolution_merge.h"

#include <algorithm>
#include <vector>

namespace tembrix {

namespace {

// Each bit as most copies read it. The copies are aligned by their syncs,
// which every revolution finds afresh.
std::vector<std::uint8_t> MajorityBytes(std::span<const SectorCopy> copies, std::size_t size) {
    std::vector<std::uint8_t> out(size);
    const std::size_t half = copies.size() / 2;
    for (std::size_t i = 0; i < size; ++i) {
        std::uint8_t byte = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            std::size_t set = 0;
            for (const SectorCopy& copy : copies) set += (copy.sector.bytes[i] >> bit) & 1u;
            // Only a strict majority sets a bit: of three copies 0x41, 0x41 and 0x43, bit 1 is set
            // once, which is not more than 1, so the byte is 0x41. A tie among an even number of
            // copies reads as 0.
            if (set > half) byte = static_cast<std::uint8_t>(byte | 1u << bit);
        }
        out[i] = byte;
    }
    return out;
}

std::uint16_t MajorityCrc(std::span<const SectorCopy> copies) {
    std::uint16_t crc = 0;
    for (unsigned bit = 0; bit < 16; ++bit) {
        std::size_t set = 0;
        for (const SectorCopy& copy : copies) set += (copy.sector.storedCrc >> bit) & 1u;
        if (set > copies.size() / 2) crc = static_cast<std::uint16_t>(crc | 1u << bit);
    }
    return crc;
}

} // namespace

FoundSector ChooseSectorCopy(std::uint8_t cylinder, std::uint8_t head, std::span<const SectorCopy> copies) {
    const SectorCopy& first = copies.front();
    FoundSector chosen{cylinder,        head, first.sector.number, first.sector.sizeCode, SectorFault::BadCrc, {},
                       first.revolution};
    const auto sound = std::find_if(copies.begin(), copies.end(), [](const SectorCopy& c) { return c.sector.crcOk; });
    if (sound != copies.end()) {
        chosen.fault = SectorFault::None;
        chosen.revolution = sound->revolution;
        chosen.bytes = sound->sector.bytes;
        // The rest are compared with the first sound copy alone; a Conflict changes the fault but
        // keeps that copy's bytes and revolution.
        for (auto other = sound + 1; other != copies.end(); ++other)
            if (other->sector.crcOk && other->sector.bytes != sound->sector.bytes) chosen.fault = SectorFault::Conflict;
        return chosen;
    }
    if (copies.size() < kMinMergedCopies) {
        chosen.bytes = first.sector.bytes;
        return chosen;
    }
    chosen.bytes = MajorityBytes(copies, first.sector.bytes.size());
    // When the check fails, the voted bytes stay, with the BadCrc and the first copy's revolution
    // set at the start.
    if (MfmDataCrcMatches(first.sector.mark, chosen.bytes, MajorityCrc(copies))) {
        chosen.fault = SectorFault::None;
        chosen.revolution = kMergedRevolutions;
    }
    return chosen;
}

} // namespace tembrix
