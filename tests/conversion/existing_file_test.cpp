/*
 * Checks IsCompleteMidiFile with a table of byte strings, several of them made by cutting bytes
 * from the end of one whole file or adding some to it.
 */
#include "conversion/existing_file.h"

#include <gtest/gtest.h>

#include "tests/engine/engine_test_support.h"
#include "tests/support/midi_chunks.h"

namespace tembrix::test {
namespace {

TEST(IsCompleteMidiFile, OnlyAHeaderAndWholeChunksToTheLastByte) {
    const Bytes whole = AnotherMidiFile();
    // The rows count on the file's track chunk being its last 12 bytes: taking 12 away leaves the
    // header alone, and 13 cuts into the header. A change to AnotherMidiFile() that alters that
    // length makes both rows test something else.
    const auto without = [&](std::size_t last) { return Bytes(whole.begin(), whole.end() - static_cast<long>(last)); };
    const auto with = [&](const Bytes& tail) {
        Bytes bytes = whole;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    const struct {
        const char* name;
        Bytes bytes;
        bool complete;
    } rows[] = {
        {"a header and a track", whole, true},
        {"a header alone", without(12), true},
        {"nothing", {}, false},
        {"exactly MThd", Hex("'MThd'"), false},
        {"a header cut short", without(13), false},
        {"the track's last byte missing", without(1), false},
        {"a few bytes past the last chunk", with(Hex("00 00 00")), false},
        {"a chunk whose length passes the end", with(Hex("'MTrk' FF FF FF FF 00")), false},
        {"an empty chunk after the last", with(Hex("'MTrk' 00 00 00 00")), true},
        {"a header of another length", Hex("'MThd' 00 00 00 07 00 00 00 01 00 60 00"), false},
    };
    for (const auto& row : rows) EXPECT_EQ(IsCompleteMidiFile(row.bytes), row.complete) << row.name;
}

} // namespace
} // namespace tembrix::test
