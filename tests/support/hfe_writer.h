#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/mfm_encoder.h"
#include "tests/support/track_fixture.h"

namespace tembrix {

struct HfeWriteOptions {
    bool v3 = false;
    // Version 3 only: each side starts with index, bit-rate and no-op
    // opcodes; a skip-bits opcode (three cells skipped) lies at the first
    // byte from each of these cell offsets (in rising order), and a weak byte
    // stands for the eight cells from the first byte at `weakAt`.
    std::vector<std::size_t> skipBitsAt{};
    std::size_t weakAt = 0; // 0: none
    // Fields a reader should not trust; writers in the wild put 0xFF.
    std::uint8_t encoding = 0;
    std::uint8_t interfaceMode = 7;
    std::uint16_t bitRate = 250;
};

// An HFE file of `tracks`, each encoded as MFM with `layout`; as many
// cylinders as the tracks reach and one side, or two when any track is on
// head 1. Every side's cells are stored eight to a byte, first cell in the
// least significant bit.
std::vector<std::uint8_t> WriteHfe(const std::vector<FixtureTrack>& tracks, const HfeWriteOptions& options = {},
                                   const MfmTrackLayout& layout = {});

} // namespace tembrix
