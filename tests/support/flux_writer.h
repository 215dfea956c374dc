#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/mfm_encoder.h"
#include "tests/support/track_fixture.h"

namespace tembrix {

// What one revolution of the drive does to a run of a sector's data.
enum class FluxHarmKind {
    Dropout, // no transitions at all: the cells read as zeros
    Weak,    // each cell turns up or not, at random, differently each time
};

struct FluxHarm {
    unsigned revolution = 0; // counted from 0
    std::uint8_t cylinder = 0;
    std::uint8_t head = 0;
    std::uint8_t sector = 1;
    std::size_t byte = 0;  // the first data byte it spoils
    std::size_t bytes = 4; // how many
    FluxHarmKind kind = FluxHarmKind::Weak;
};

struct FluxWriteOptions {
    unsigned revolutions = 2;
    double cellNs = 2000;   // 250 kbit/s MFM
    double jitterNs = 0;    // each transition early or late by up to this, evenly
    double drift = 0;       // the cells are this much longer at a revolution's end than at its start
    std::uint32_t seed = 1; // of the jitter and the weak cells
    std::vector<FluxHarm> harms{};
};

// One track's flux: for each revolution, the times between transitions in ns.
struct TrackFlux {
    std::uint8_t cylinder = 0;
    std::uint8_t head = 0;
    std::vector<std::vector<double>> revolutions;
};

// The flux a drive would catch from each of `tracks`, encoded as MFM with `layout`.
std::vector<TrackFlux> FluxOfTracks(const std::vector<FixtureTrack>& tracks, const FluxWriteOptions& options = {},
                                    const MfmTrackLayout& layout = {});

// The quirks of SCP files in the wild.
struct ScpWriteOptions {
    std::uint8_t resolution = 0;        // ticks of 25 ns x (n + 1)
    bool shortTable = false;            // the track table only as long as the tracks
    unsigned emptyRevolutions = 0;      // trailing revolution entries with no flux
    bool singleSidedByCylinder = false; // one side, its tracks numbered by cylinder
    bool footer = false;                // an extension footer after the tracks
};

// An SCP file of `flux`.
std::vector<std::uint8_t> WriteScp(const std::vector<TrackFlux>& flux, const ScpWriteOptions& options = {});

// A KryoFlux stream set of `flux`: file names ("diskNN.S.raw") and their
// bytes, each with an index block at every revolution's start and end,
// stream-info blocks and no-ops among the flux.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> WriteKryoFluxSet(const std::vector<TrackFlux>& flux,
                                                                                const std::string& name = "disk");

// The sample clock the stream writer uses.
inline constexpr double kStreamSampleHz = 24'027'428.5714285;

} // namespace tembrix
