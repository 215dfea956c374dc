#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tembrix {

struct Chunk {
    std::string type;
    std::uint32_t declaredLength = 0;
    std::vector<std::uint8_t> body; // the bytes the length field covers (as far as the file holds them)
};

// A complete MIDI file that no conversion makes: a header and one empty
// track. Under a name of ours it is someone's file that differs, not what
// a run cut short left.
std::vector<std::uint8_t> AnotherMidiFile();

// Splits a MIDI file into its chunks; fails the test if a length field is wrong.
std::vector<Chunk> SplitChunks(const std::vector<std::uint8_t>& file);

} // namespace tembrix
