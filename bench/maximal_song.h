#pragma once

#include <cstdint>
#include <vector>

namespace tembrix {

enum class NoteOverlap {
    None, // each note ends where the next begins: at most one pending note-off
    All,  // every gate reaches past the last note-on: thousands pending
};

// A song whose every list is as long as its 16-bit length allows: a measure
// list of 10,922 entries that changes meter at every measure, and one block of
// 10,922 records that the setup track and all eight instrument tracks read,
// dense notes with tempo changes between them.
std::vector<std::uint8_t> MaximalSong(NoteOverlap overlap);

} // namespace tembrix
