#pragma once

#include <cstdint>
#include <span>

#include "disk/mfm_track.h"
#include "disk/sector_image.h"

namespace tembrix {

// A sector's data field as one revolution of a flux track read it.
struct SectorCopy {
    int revolution = 1; // counted from 1
    MfmSector sector;
};

// Fewer copies than this give no majority worth trusting.
inline constexpr std::size_t kMinMergedCopies = 3;

// The sector that the copies of one sector stand for: the first with a
// sound CRC (a Conflict when another sound one differs); else, from three
// or more copies, the majority of each bit when its CRC then holds; else
// bad, as the majority (or the first copy) reads. `copies` is not empty
// and its copies are of one size.
FoundSector ChooseSectorCopy(std::uint8_t cylinder, std::uint8_t head, std::span<const SectorCopy> copies);

} // namespace tembrix
