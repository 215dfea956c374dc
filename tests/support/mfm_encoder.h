#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/track_fixture.h"

namespace tembrix {

struct MfmTrackLayout {
    std::size_t cells = 100'000; // a DD track at 300 rpm; HD has twice as many
    std::size_t turn = 0;        // cells moved from the start to the end, so a sector may cross the index
    unsigned gap2 = 22;          // gap bytes between an ID field and its data field's sync
    unsigned gap3 = 84;          // gap bytes after each data field
};

// The MFM cells (one byte each, 0 or 1) of an IBM track holding `track`'s
// sectors in their order: index mark, then for each an ID field and a data
// field with their CRCs; gap bytes to `layout.cells`. Written with its own
// encoder, so that it does not share the decoder's mistakes.
std::vector<std::uint8_t> EncodeMfmTrack(const FixtureTrack& track, const MfmTrackLayout& layout = {});

// The cells of such a track, and where each sector's data bytes start in them.
struct EncodedMfmTrack {
    std::vector<std::uint8_t> cells;
    std::vector<std::pair<std::uint8_t, std::size_t>> dataAt; // sector number, first cell of its data
};
EncodedMfmTrack EncodeMfmTrackWithPlaces(const FixtureTrack& track, const MfmTrackLayout& layout = {});

} // namespace tembrix
