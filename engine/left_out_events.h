#pragma once

#include <array>

#include "engine/song_layout.h"

namespace tembrix {

// Channel events left out of a conversion because a data byte of theirs is
// 0x80 or more. A MIDI reader would take such a byte for a status byte and
// refuse the file or misread the rest of the track, so the event goes.
class LeftOutEvents {
public:
    // One more left out of instrument track `track` (0 to 7).
    void Count(int track) { ++perTrack_[static_cast<std::size_t>(track)]; }

    // One EventsLeftOut for each track that had any, in track order.
    void AppendTo(DamageList& damage) const;

private:
    std::array<int, kInstrumentTrackCount> perTrack_{};
};

} // namespace tembrix
