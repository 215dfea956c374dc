#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tembrix::test {

using Bytes = std::vector<std::uint8_t>;

// A Standard MIDI File of format 1 at 96 ticks per quarter note around the
// given track bodies (events as bytes, End of Track included).
inline Bytes MidiFile(std::initializer_list<Bytes> tracks) {
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<std::uint8_t>(tracks.size()), 0, 96};
    for (const Bytes& body : tracks) {
        const auto size = static_cast<std::uint32_t>(body.size());
        file.insert(file.end(),
                    {'M', 'T', 'r', 'k', static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                     static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)});
        file.insert(file.end(), body.begin(), body.end());
    }
    return file;
}

} // namespace tembrix::test
