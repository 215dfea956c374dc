#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/byte_sink.h"

namespace tembrix {

// Tracks that play on one channel through different MIDI ports: a file of
// one track cannot keep them apart.
struct PortClash {
    struct Player {
        std::string track; // the track's name in the format 1 file
        int port = 0;
    };
    int channel = 0;             // 0 to 15
    std::vector<Player> players; // in track order
};

// Passes over a format 1 file as ConvertSong writes it, so that every form
// of a song is made of the very same events.

// Writes `format1` as a format 0 file: one track holding the events of all
// its tracks in time order. At equal ticks an earlier track's events come
// first, and each track keeps its own order. The tracks' names and ports stay
// behind; the one track is named `title` and ends with one End of Track. A
// file that a cancel cut short gives what its chunks hold, in one closed
// chunk. Returns the channels that tracks on different ports share.
std::vector<PortClash> WriteFormat0(std::span<const std::uint8_t> format1, std::string_view title,
                                    ByteSink& destination);

// Writes `format1` with its first track named `title`, every other event as
// it was. A name's bytes are written as they are.
void WriteRetitled(std::span<const std::uint8_t> format1, std::string_view title, ByteSink& destination);

} // namespace tembrix
