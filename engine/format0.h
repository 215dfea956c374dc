#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/byte_sink.h"
#include "engine/song_model.h"

namespace tembrix {

// Tracks that play on one channel through different MIDI ports: a file of
// one track cannot keep them apart.
struct PortClash {
    struct Player {
        std::string track; // the track's name
        int port = 0;
    };
    int channel = 0;             // 0 to 15
    std::vector<Player> players; // in track order
};

// Writes `song` as a format 0 file: one track holding the events of all its
// tracks merged by the ticks a reader of the format 1 file would give them.
// At equal ticks an earlier track's events come first, and each track keeps
// its own order. The tracks' names and ports stay behind; the one track is
// named `title` and ends with one End of Track. Returns the channels that
// tracks on different ports share.
std::vector<PortClash> WriteFormat0(const SongModel& song, std::string_view title, ByteSink& destination);

} // namespace tembrix
