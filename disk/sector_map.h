#pragma once

#include <cstdint>
#include <vector>

namespace tembrix {

// How one sector of a track-based image came off it.
enum class SectorStatus {
    Good,      // read with a sound CRC
    Recovered, // no copy was sound, the majority of several was
    Bad,       // read, but no copy is sound
    Conflict,  // sound copies that disagree: the first is used
    Missing,   // not found on its track
};

inline constexpr int kNoRevolution = -1;
inline constexpr int kMergedRevolutions = -2;

// One sector of the disk's geometry and how it was read.
struct MappedSector {
    std::uint8_t cylinder = 0;
    std::uint8_t head = 0;
    std::uint8_t number = 0;
    SectorStatus status = SectorStatus::Missing;
    // The revolution of a flux image its bytes came from, counted from 1;
    // kMergedRevolutions when recovered; kNoRevolution for other forms.
    int revolution = kNoRevolution;
};

// Every sector of a disk, track by track, sector 1 first.
using SectorMap = std::vector<MappedSector>;

} // namespace tembrix
