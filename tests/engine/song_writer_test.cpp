/*
 * Checks BuildSongFile and AtTicks, which make the song files that other tests feed to the reader.
 * The expected offsets and bytes are written out by hand. The tests cover the layout of header and
 * lists, the splitting of long steps and the refusal of lists too large for the header.
 */
#include "tools/song_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/engine/engine_test_support.h"

namespace tembrix::test {
namespace {

// The writer's bytes checked by hand, so that it cannot share a mistake with
// the reader it feeds.
TEST(SongWriter, PutsHeaderFieldsAndListsWhereTheFormatSays) {
    SongSpec song;
    song.baseTempo = 0x78;
    song.trackOutputs[0] = 0x91;
    song.trackOutputs[7] = 0xA2;
    song.measures = {{0xF4, 0x01, 0x04}};
    song.setup = {TempoChangeRecord(0x10, 0x0200)};
    song.tracks[2] = {NoteRecord(0x20, 3, 0x3C, 0x64, 0x0130)};
    // Given as start, length, extra byte, but the file holds the extra byte between the other two.
    song.trackPlacements[5] = {0x1234, 0x0BCD, 0x77};
    const Bytes file = BuildSongFile(song);

    auto slice = [&](std::size_t at, std::size_t size) {
        return ToHex(Bytes(file.begin() + static_cast<std::ptrdiff_t>(at),
                           file.begin() + static_cast<std::ptrdiff_t>(at + size)));
    };
    // Without a placement, lists follow one another from 512: three bytes of measures put the
    // setup at 515, and its six-byte record puts track 2 at 521.
    EXPECT_EQ(slice(32, 5), "00 02 00 03 00");      // measures at 512, 3 bytes
    EXPECT_EQ(slice(48, 5), "03 02 00 06 00");      // setup at 515
    EXPECT_EQ(slice(64 + 32, 5), "09 02 00 06 00"); // track 2 at 521
    EXPECT_EQ(slice(64 + 80, 5), "34 12 77 CD 0B"); // track 5 as placed
    EXPECT_EQ(slice(241, 1), "78");
    EXPECT_EQ(slice(384, 1), "91");
    EXPECT_EQ(slice(496, 1), "A2");
    EXPECT_EQ(slice(512, 15), ToHex(Hex("F4 01 04  F9 10 00 02 00 00  93 20 3C 64 30 01")));
    // The file is filled up to the start placed for track 5, but holds none of the 0x0BCD bytes
    // its pointer claims.
    EXPECT_EQ(file.size(), 0x1234u);
}

TEST(SongWriter, SplitsLongStepsIntoExtensionRecords) {
    // The entries are out of order on purpose; the result must be sorted by tick. A record's own
    // step is one byte, so of 700 ticks it takes 255 and an extension the other 445.
    const std::vector<SongRecord> records =
        AtTicks({{700, EndRecord()}, {0, ControlChangeRecord(0, 0, 7, 1)}, {70000, ControlChangeRecord(0, 0, 7, 2)}});
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].status, 0xB0);
    EXPECT_EQ(records[1].status, 0xFE);
    EXPECT_EQ(records[1].delta | records[1].data1 << 8, 445);
    EXPECT_EQ(records[2].status, 0xFF);
    EXPECT_EQ(records[2].delta, 255);
    // 69300 ticks: 65535 and 3510 in extensions, 255 in the record.
    EXPECT_EQ(records[3].delta | records[3].data1 << 8, 0xFFFF);
    EXPECT_EQ(records[4].delta | records[4].data1 << 8, 3510);
    EXPECT_EQ(records[5].delta, 255);
}

TEST(SongWriter, RefusesListsBeyondSixtyFourKilobytes) {
    SongSpec song;
    // 11000 records of six bytes make 66000, more than the 65535 a two-byte length can hold; the
    // start of track 1's list would not fit either.
    song.tracks[0].assign(11000, ControlChangeRecord(0, 0, 7, 1));
    song.tracks[1] = {EndRecord()};
    EXPECT_THROW(BuildSongFile(song), std::length_error);
}

} // namespace
} // namespace tembrix::test
