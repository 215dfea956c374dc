#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/expected.h"

namespace tembrix {

// The sample clock of a KryoFlux board, unless its stream says otherwise.
inline constexpr double kKryoFluxSampleHz = 48'054'857.0 / 2;

// True when `start` (a file's first bytes) opens a KryoFlux stream: its
// first block is out of band, of a known type.
bool IsKryoFluxStream(std::span<const std::uint8_t> start);

// One track as a KryoFlux stream file holds it.
struct KryoFluxStream {
    double sampleHz = kKryoFluxSampleHz;
    // The flux between each index pulse and the next; all of it when the
    // stream has fewer than two.
    std::vector<std::vector<std::uint32_t>> revolutions;
};

// Reads the blocks of one stream file. DiskUnreadable, without a path, when
// a block breaks off or its sample clock is not a clock.
Expected<KryoFluxStream> ReadKryoFluxStream(std::span<const std::uint8_t> bytes);

} // namespace tembrix
