/*
 * Runs the setup track writer on songs built in memory and compares the events it writes, byte for
 * byte, with expected hex. RunSetup carries most tests: it builds the file, may cut it short,
 * writes the track, splits the output into chunks and strips the name and End of Track, so
 * expectations show just tempo and time signature events. The table covers how record times, tempo
 * factors and measure entries merge into one ordered track. The tests after it cover the smallest
 * track, a cancelled run and song data that ends too soon.
 */
#include "engine/setup_track.h"

#include <gtest/gtest.h>

#include "engine/byte_sink.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/case_name.h"
#include "tests/support/midi_chunks.h"

namespace tembrix::test {
namespace {

using case_name::PrintTo;

const char* const kName = "00 FF 03 05 'Setup' ";
// Has no delta time in front, so each expectation can put its own before it. The bytes after the
// length 04 are the numerator, the denominator as a power of two (2 for quarters), 24 clocks per
// beat and 8 thirty-second notes per quarter.
const char* const kTs44 = "FF 58 04 04 02 18 08";

struct SetupRun {
    Bytes body; // without the name and End of Track
    bool damaged = false;
};

// Writes the setup track of `song` with `table`; `keep` cuts the song file.
SetupRun RunSetup(const SongSpec& song, const std::vector<TimeSignatureEntry>& entries, RecordingProgress& status,
                  std::size_t keep = SIZE_MAX) {
    Bytes bytes = BuildSongFile(song);
    // The reader below is given the size after the cut, so it meets the end of the data as it
    // would in a truncated file.
    if (keep < bytes.size()) bytes.resize(keep);
    MemoryByteSource source(bytes);
    SongReader reader(source, bytes.size());
    MemoryByteSink sink;
    SongOutput out(sink, std::nullopt);
    WriteSetupTrack(status, status.stop, reader, out, MeasureTable{entries});
    const std::vector<Chunk> chunks = SplitChunks(sink.Bytes());
    // An ASSERT macro returns without a value and so cannot be used in a function that returns
    // one; the explicit check after this keeps chunks[1] from being read when it does not exist.
    EXPECT_EQ(chunks.size(), 2u) << "the header and the track";
    if (chunks.size() != 2) return {};
    const Bytes body = WithoutEndOfTrack(chunks[1].body);
    const Bytes name = Hex(kName);
    EXPECT_TRUE(std::equal(name.begin(), name.end(), body.begin())) << ToHex(body);
    return {Bytes(body.begin() + static_cast<std::ptrdiff_t>(name.size()), body.end()), reader.Damaged()};
}

struct SetupCase {
    const char* name;
    // Beats per minute; the event holds microseconds per quarter note. 120 gives 60000000 / 120 =
    // 500000, written 07 A1 20.
    std::uint8_t baseTempo;
    std::vector<TimeSignatureEntry> entries;
    // A tempo record carries a factor in 256ths of the base tempo: at 120, a factor of 512 means
    // 240 beats per minute, or 250000 microseconds, written 03 D0 90.
    std::vector<SongRecord> records;
    // Overrides the stated byte length of the setup list. With 10, the records at offsets 0 and 6
    // are read, the second one whole although it ends at 12, and the third is not.
    std::optional<std::uint16_t> length;
    const char* events; // after the track name
};

class SetupTrackCases : public EngineTest, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(SetupTrackCases, WritesTempoMapAndTimeSignatures) {
    SongSpec song;
    song.baseTempo = GetParam().baseTempo;
    song.setup = GetParam().records;
    song.setupPlacement.length = GetParam().length;
    RecordingProgress status;
    EXPECT_EQ(ToHex(RunSetup(song, GetParam().entries, status).body), ToHex(Hex(GetParam().events)));
}

// The 3/4 starts one 4/4 measure in: 4 quarters of 96 ticks are 384.
const std::vector<TimeSignatureEntry> k44Then34 = {{0, 4, 4}, {384, 3, 4}};

// Deltas count from the previous event written: a tempo change at 96 and a time signature at 384
// are 288 apart, written 82 20. Extension time belongs to the next record and is dropped with it
// if that is no tempo change, so 10 ticks, an end record and a tempo change at 5 give delta 05,
// not 0F. In the last case a base tempo of 2 needs 30000000 microseconds, beyond the 24-bit field,
// and is clamped; the factor 0x8000 still applies to the 2 itself, giving 256 beats per minute, or
// 03 93 87.
INSTANTIATE_TEST_SUITE_P(
    Table, SetupTrackCases,
    ::testing::Values(
        SetupCase{"NothingButTheBaseTempo", 120, {}, {}, {}, "00 FF 51 03 07 A1 20"},
        SetupCase{"OneTimeSignature", 120, {{0, 4, 4}}, {}, {}, "00 FF 51 03 07 A1 20 00 FF 58 04 04 02 18 08"},
        SetupCase{"EveryDenominator",
                  100,
                  {{0, 3, 4}, {288, 6, 8}, {576, 2, 2}, {960, 7, 16}},
                  {},
                  {},
                  "00 FF 51 03 09 27 C0  00 FF 58 04 03 02 18 08  82 20 FF 58 04 06 03 0C 08"
                  "  82 20 FF 58 04 02 01 30 08  83 00 FF 58 04 07 04 06 08"},
        SetupCase{"TempoChangeBetweenTimeSignatures",
                  120,
                  k44Then34,
                  {TempoChangeRecord(96, 512), EndRecord()},
                  {},
                  "00 FF 51 03 07 A1 20  00 FF 58 04 04 02 18 08  60 FF 51 03 03 D0 90  82 20 FF 58 04 03 02 18 08"},
        SetupCase{"TimeSignatureAtTheTickOfATempoChangeComesFirst",
                  120,
                  {{0, 4, 4}, {384, 3, 4}, {672, 4, 4}},
                  {ExtensionRecord(256), TempoChangeRecord(128, 256), EndRecord()},
                  {},
                  "00 FF 51 03 07 A1 20  00 FF 58 04 04 02 18 08  83 00 FF 58 04 03 02 18 08"
                  "  00 FF 51 03 07 A1 20  82 20 FF 58 04 04 02 18 08"},
        SetupCase{"ExtensionSumsPass16Bits",
                  120,
                  {{0, 4, 4}},
                  {ExtensionRecord(0xFFFF), ExtensionRecord(1), TempoChangeRecord(0, 256), EndRecord()},
                  {},
                  "00 FF 51 03 07 A1 20  00 FF 58 04 04 02 18 08  84 80 00 FF 51 03 07 A1 20"},
        SetupCase{"OtherRecordsGiveUpTheirTime",
                  120,
                  {{0, 4, 4}},
                  {NoteRecord(50, 0, 60, 100, 10), SongRecord{0xF0, 50}, TempoChangeRecord(10, 256), EndRecord()},
                  {},
                  "00 FF 51 03 07 A1 20  00 FF 58 04 04 02 18 08  0A FF 51 03 07 A1 20"},
        SetupCase{
            "TempoChangesNeedMeasures", 120, {}, {TempoChangeRecord(10, 512), EndRecord()}, {}, "00 FF 51 03 07 A1 20"},
        SetupCase{"EndRecordAfterExtensionsDoesNotEnd",
                  120,
                  {{0, 4, 4}},
                  {ExtensionRecord(10), EndRecord(), TempoChangeRecord(5, 512), EndRecord()},
                  {},
                  "00 FF 51 03 07 A1 20  00 FF 58 04 04 02 18 08  05 FF 51 03 03 D0 90"},
        SetupCase{"LengthTenReadsTwoRecords",
                  120,
                  {{0, 4, 4}},
                  {TempoChangeRecord(1, 512), TempoChangeRecord(1, 128), TempoChangeRecord(1, 256)},
                  10,
                  "00 FF 51 03 07 A1 20  00 FF 58 04 04 02 18 08  01 FF 51 03 03 D0 90  01 FF 51 03 0F 42 40"},
        SetupCase{"RecordsAfterTheEndAreNotRead",
                  120,
                  {{0, 4, 4}},
                  {EndRecord(), TempoChangeRecord(1, 512)},
                  {},
                  "00 FF 51 03 07 A1 20  00 FF 58 04 04 02 18 08"},
        SetupCase{"ZeroTempoAndFactorAreTheLongestTempo",
                  0,
                  {{0, 4, 4}},
                  {TempoChangeRecord(0, 512), EndRecord()},
                  {},
                  "00 FF 51 03 FF FF FF  00 FF 58 04 04 02 18 08  00 FF 51 03 FF FF FF"},
        SetupCase{"TooLongATempoIsClampedNotWrapped",
                  2,
                  {{0, 4, 4}},
                  {TempoChangeRecord(0, 0), TempoChangeRecord(0, 0x8000), EndRecord()},
                  {},
                  "00 FF 51 03 FF FF FF  00 FF 58 04 04 02 18 08  00 FF 51 03 FF FF FF  00 FF 51 03 03 93 87"}),
    CaseName());

TEST_F(EngineTest, SetupTrackShowsItsStatusLineAndShortestChunkIsTwentyBytes) {
    SongSpec song;
    const Bytes bytes = BuildSongFile(song);
    MemoryByteSource source(bytes);
    SongReader reader(source, bytes.size());
    MemoryByteSink sink;
    SongOutput out(sink, std::nullopt);
    RecordingProgress status;
    WriteSetupTrack(status, status.stop, reader, out, MeasureTable{});
    EXPECT_EQ(status.tracks, std::vector<int>{0});
    // Skips the 14-byte header chunk. The track length 0x14 is 20: 9 bytes of name, 7 of base
    // tempo and 4 of End of Track.
    EXPECT_EQ(ToHex(Bytes(sink.Bytes().begin() + 14, sink.Bytes().end())),
              ToHex(Hex("'MTrk' 00 00 00 14 00 FF 03 05 'Setup' 00 FF 51 03 07 A1 20 00 FF 2F 00")));
}

TEST_F(EngineTest, CancelWhilePlacingTimeSignaturesStillWritesTheTempoChange) {
    SongSpec song;
    // The first tempo change falls at 445 + 255 = 700, written 85 3C. The stop arrives while the
    // time signatures before it are being placed: the one at 0 is still written, those at 384 and
    // 672 are skipped, and the second tempo change is never reached.
    song.setup = {ExtensionRecord(445), TempoChangeRecord(255, 256), TempoChangeRecord(0, 512), EndRecord()};
    RecordingProgress status;
    status.stopAtPoll = 2; // 1: the extension record; 2: the time signature at 0
    const SetupRun run = RunSetup(song, {{0, 4, 4}, {384, 3, 4}, {672, 4, 4}}, status);
    EXPECT_EQ(ToHex(run.body), ToHex(Hex("00 FF 51 03 07 A1 20  00 FF 58 04 04 02 18 08  85 3C FF 51 03 07 A1 20")));
    EXPECT_EQ(status.polls, 3); // and the step's own
}

TEST_F(EngineTest, SetupTrackThatRunsPastTheFileStillWritesTheTimeSignatures) {
    SongSpec song;
    song.setup = {TempoChangeRecord(96, 512), TempoChangeRecord(0, 128)};
    song.setupPlacement.length = 24;
    RecordingProgress status;
    // The cut falls in the middle of the second six-byte record, so that tempo change must not
    // appear, while the first, at 96, and the time signature at 384 must.
    const std::size_t firstRecordEnd = kFirstListOffset + 6;
    const SetupRun cut = RunSetup(song, k44Then34, status, firstRecordEnd + 3);
    EXPECT_EQ(ToHex(cut.body), ToHex(Hex("00 FF 51 03 07 A1 20  00 " + std::string(kTs44) +
                                         "  60 FF 51 03 03 D0 90  82 20 FF 58 04 03 02 18 08")));
    EXPECT_TRUE(cut.damaged);

    // An extension chain ignores the length; it must still end with the file.
    song.setup = {ExtensionRecord(100), ExtensionRecord(100)};
    // Covers the first extension alone, yet the reader goes on to the second and past it. With no
    // tempo change to place, both time signatures are still written, the second 384 ticks on as 83
    // 00.
    song.setupPlacement.length = 6;
    const SetupRun chain = RunSetup(song, k44Then34, status);
    EXPECT_EQ(ToHex(chain.body),
              ToHex(Hex("00 FF 51 03 07 A1 20  00 " + std::string(kTs44) + "  83 00 FF 58 04 03 02 18 08")));
    EXPECT_TRUE(chain.damaged);
}

} // namespace
} // namespace tembrix::test
