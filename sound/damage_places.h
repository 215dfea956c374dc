#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tembrix {

// A damaged part of a song that a place in time can be given to: a list that
// ends early stops its MIDI track there, so the damage is at that track's end.
struct DamagedTrack {
    int track = 0;    // the MIDI track: 0 for the setup track, 1 to 8 for the others
    std::string what; // the damage as said, e.g. "track 2 ends early, at byte 600"
};

// The tracks that `damage`, as a conversion reports it, says end early.
// Damage that has no place in time (a header cut short, events left out)
// yields nothing.
std::vector<DamagedTrack> DamagedTracks(std::string_view damage);

} // namespace tembrix
