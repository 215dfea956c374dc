/*
 * Walks a MIDI file from one length field to the next to cut it into chunks, and supplies a
 * minimal valid file for tests that need a foreign one. Length errors are reported as test
 * failures while the walk goes on.
 */
#include "tests/support/midi_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tembrix {

std::vector<Chunk> SplitChunks(const std::vector<std::uint8_t>& file) {
    std::vector<Chunk> chunks;
    std::size_t at = 0;
    while (at + 8 <= file.size()) {
        Chunk chunk;
        chunk.type.assign(file.begin() + static_cast<std::ptrdiff_t>(at),
                          file.begin() + static_cast<std::ptrdiff_t>(at + 4));
        chunk.declaredLength = std::uint32_t{file[at + 4]} << 24 | std::uint32_t{file[at + 5]} << 16 |
                               std::uint32_t{file[at + 6]} << 8 | file[at + 7];
        // The end is held to the file's size, so a chunk that claims too much is still returned
        // with the bytes there are, and the loop then stops.
        const std::size_t end = std::min(file.size(), at + 8 + chunk.declaredLength);
        chunk.body.assign(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                          file.begin() + static_cast<std::ptrdiff_t>(end));
        EXPECT_EQ(chunk.body.size(), chunk.declaredLength) << "chunk " << chunks.size() << " runs past the file";
        chunks.push_back(chunk);
        at = end;
    }
    EXPECT_EQ(at, file.size()) << "bytes after the last chunk";
    return chunks;
}

std::vector<std::uint8_t> AnotherMidiFile() {
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0,    0,    1, 0, 96, // format 0, one track, 96 ticks a quarter
            'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};       // its end, at once
}

} // namespace tembrix
