#pragma once

#include <array>
#include <string>

#include "engine/song_layout.h"

namespace tembrix {

// Channel events left out of a conversion because a data byte of theirs is
// 0x80 or more. A MIDI reader would take such a byte for a status byte and
// refuse the file or misread the rest of the track, so the event goes.
class LeftOutEvents {
public:
    // One more left out of instrument track `track` (0 to 7).
    void Count(int track) { ++perTrack_[static_cast<std::size_t>(track)]; }
    int Total() const;

    // For people: "3 events with a data byte of 0x80 or more left out, in
    // tracks 2 and 5"; empty when none was.
    std::string Describe() const;

private:
    std::array<int, kInstrumentTrackCount> perTrack_{};
};

} // namespace tembrix
