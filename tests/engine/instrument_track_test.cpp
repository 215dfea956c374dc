/*
 * Checks how one instrument track of a song becomes the events of a MIDI track: timing, note-offs,
 * extensions, left-out records, cancelling and files cut short. Nearly every test goes through
 * RunTrack, which builds a song file in memory, converts its first track and strips the fixed
 * opening and the End of Track, so that the tables hold just the events under test. Expected
 * events are hex text, each a delta time followed by its status and data bytes. Cancelling is
 * driven by the progress object, which asks for a stop at a chosen poll. A last test covers the
 * mapping from output byte to port number.
 */
#include "engine/instrument_track.h"

#include <gtest/gtest.h>

#include "engine/byte_sink.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/case_name.h"
#include "tests/support/midi_chunks.h"

namespace tembrix::test {
namespace {

using case_name::PrintTo;

struct TrackRun {
    Bytes events; // after the name and port events, without End of Track
    // The reader's verdict that the file ended before the track did; left-out events do not set
    // it.
    bool damaged = false;
    // Events dropped for a data byte of 0x80 or more, added up over the entries they make in the
    // damage list.
    int leftOut = 0;
};

// Writes instrument track 0 of a song holding `records`; `keep` cuts the file.
TrackRun RunTrack(const std::vector<SongRecord>& records, std::optional<std::uint16_t> length,
                  RecordingProgress& status, std::size_t keep = SIZE_MAX) {
    SongSpec song;
    song.tracks[0] = records;
    // Without a value the header states the list's real size; a value changes the claim and leaves
    // the records as they are.
    song.trackPlacements[0].length = length;
    Bytes bytes = BuildSongFile(song);
    // Cut after building, so the header goes on claiming what the file no longer holds. The
    // default of SIZE_MAX cuts nothing.
    if (keep < bytes.size()) bytes.resize(keep);
    MemoryByteSource source(bytes);
    SongReader reader(source, bytes.size());
    MemoryByteSink sink;
    SongOutput out(sink, std::nullopt);
    LeftOutEvents leftOut;
    NoteOffQueue queue;
    // The same object is passed as progress and as the source of the stop token, so a test can
    // cancel at an exact poll by setting stopAtPoll beforehand.
    WriteInstrumentTrack(status, status.stop, reader, out, 0, leftOut, queue);
    const std::vector<Chunk> chunks = SplitChunks(sink.Bytes());
    EXPECT_EQ(chunks.size(), 2u) << "the header and the track";
    // The ASSERT macros return without a value and cannot be used here, so the count is tested
    // again by hand before chunks[1] is touched.
    if (chunks.size() != 2) return {};
    const Bytes body = WithoutEndOfTrack(chunks[1].body);
    // The fixed opening of track 0, with output byte and port 0: 16 bytes, checked here and cut
    // from the events below.
    const Bytes start = Hex("00 FF 03 07 'Track 1' 00 FF 21 01 00");
    EXPECT_TRUE(std::equal(start.begin(), start.end(), body.begin())) << ToHex(body);
    DamageList damage;
    leftOut.AppendTo(damage);
    int left = 0;
    for (const Damage& d : damage) left += static_cast<int>(d.count);
    return {Bytes(body.begin() + static_cast<std::ptrdiff_t>(start.size()), body.end()), reader.Damaged(), left};
}

// Takes the six bytes of a record as they stand in the file: status, ticks since the record
// before, two data bytes, and the gate with its low byte first. "90 60 3E 64 30 00" is a note of
// key 0x3E, 96 ticks on, with a gate of 0x0030 = 48.
SongRecord Raw(const char* hex) {
    const Bytes b = Hex(hex);
    return {b[0], b[1], b[2], b[3], static_cast<std::uint16_t>(b[4] | b[5] << 8)};
}

struct TrackCase {
    const char* name;
    std::vector<SongRecord> records;
    // The length the header claims, in bytes; empty for the real size.
    std::optional<std::uint16_t> length;
    const char* events;
};

class InstrumentTrackCases : public EngineTest, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(InstrumentTrackCases, WritesChannelEventsAndNoteOffs) {
    RecordingProgress status;
    const TrackRun run = RunTrack(GetParam().records, GetParam().length, status);
    // The expected text goes through Hex and back, so the double spaces that set events apart in
    // the tables make no difference.
    EXPECT_EQ(ToHex(run.events), ToHex(Hex(GetParam().events)));
    EXPECT_FALSE(run.damaged);
    EXPECT_EQ(run.leftOut, 0);
}

// A gate of 500 needs a delta time of two bytes: 500 = 3 * 128 + 116, written 83 74.
const SongRecord kLongNote = NoteRecord(0, 0, 0x3C, 0x64, 500);
const char* const kLongNoteAndItsEnd = "00 90 3C 64  83 74 80 3C 40";

// In these rows a step first writes the note-offs due up to its tick, then its own event, each
// delta counted from the event written before. In NoteOffInsideAnExtendedStep the control change
// stands at 512 + 16 = 528; the note-off at 100 goes first with delta 64, leaving 428 = 3 * 128 +
// 44, or 83 2C. Skipped records do not move the time: the two of 0x32 ticks in
// SkippedRecordsGiveUpTheirTime leave the note at 0x0A. Whatever ends the track, an end record or
// its length, note-offs still pending are written at their own ticks.
INSTANTIATE_TEST_SUITE_P(
    Table, InstrumentTrackCases,
    ::testing::Values(
        TrackCase{"NoRecords", {}, {}, ""},
        TrackCase{"TwoNotes",
                  {Raw("90 00 3C 64 30 00"), Raw("90 60 3E 64 30 00"), EndRecord()},
                  {},
                  "00 90 3C 64  30 80 3C 40  30 90 3E 64  30 80 3E 40"},
        TrackCase{"NoteOffDueAtTheNextEventComesFirst",
                  {NoteRecord(0, 0, 0x3C, 0x64, 96), ControlChangeRecord(96, 0, 7, 100), EndRecord()},
                  {},
                  "00 90 3C 64  60 80 3C 40  00 B0 07 64"},
        TrackCase{"GateZeroEndsAtTheNextStep",
                  {NoteRecord(0, 0, 0x3C, 0x64, 0), ControlChangeRecord(0, 0, 7, 100), EndRecord()},
                  {},
                  "00 90 3C 64  00 80 3C 40  00 B0 07 64"},
        TrackCase{"NotesEndingTogetherEndInStartOrder",
                  {NoteRecord(0, 0, 0x3C, 0x64, 20), NoteRecord(10, 0, 0x3E, 0x64, 10), EndRecord()},
                  {},
                  "00 90 3C 64  0A 90 3E 64  0A 80 3C 40  00 80 3E 40"},
        TrackCase{"Extension", {ExtensionRecord(512), Raw("B0 10 07 64 00 00"), EndRecord()}, {}, "84 10 B0 07 64"},
        TrackCase{"NoteOffInsideAnExtendedStep",
                  {NoteRecord(0, 0, 0x3C, 0x64, 100), ExtensionRecord(512), Raw("B0 10 07 64 00 00"), EndRecord()},
                  {},
                  "00 90 3C 64  64 80 3C 40  83 2C B0 07 64"},
        TrackCase{"ExtensionsAddUp",
                  {ExtensionRecord(0xFFFF), ExtensionRecord(1), ControlChangeRecord(0, 0, 7, 1)},
                  {},
                  "84 80 00 B0 07 01"},
        TrackCase{"ProgramChangeDropsData2", {Raw("C3 00 05 7F 00 00")}, {}, "00 C3 05"},
        TrackCase{
            "EveryKind",
            {Raw("A1 00 3C 20 00 00"), Raw("D2 01 40 7F 00 00"), Raw("E3 02 00 40 00 00"), Raw("B4 03 0A 40 00 00")},
            {},
            "00 A1 3C 20  01 D2 40  02 E3 00 40  03 B4 0A 40"},
        TrackCase{
            "NoRunningStatus", {Raw("B0 00 07 64 00 00"), Raw("B0 00 0A 40 00 00")}, {}, "00 B0 07 64  00 B0 0A 40"},
        TrackCase{
            "VelocityZeroStillGetsItsNoteOff", {Raw("99 00 24 00 30 00"), EndRecord()}, {}, "00 99 24 00  30 89 24 40"},
        TrackCase{"SkippedRecordsGiveUpTheirTime",
                  {Raw("80 32 3C 40 00 00"), Raw("F0 32 00 00 00 00"), Raw("90 0A 3C 64 30 00"), EndRecord()},
                  {},
                  "0A 90 3C 64  30 80 3C 40"},
        TrackCase{"EndWritesNoteOffsNotYetDue", {kLongNote, EndRecord()}, {}, kLongNoteAndItsEnd},
        TrackCase{
            "GateOfFFFF", {NoteRecord(0, 0, 0x3C, 0x64, 0xFFFF), EndRecord()}, {}, "00 90 3C 64  83 FF 7F 80 3C 40"},
        TrackCase{"LengthTenReadsTwoRecords",
                  {ControlChangeRecord(0, 0, 7, 1), ControlChangeRecord(0, 0, 7, 2), ControlChangeRecord(0, 0, 7, 3)},
                  10,
                  "00 B0 07 01  00 B0 07 02"},
        TrackCase{"RecordsAfterTheEndAreNotRead", {EndRecord(), ControlChangeRecord(0, 0, 7, 1)}, {}, ""},
        // A track ending at its length without an end record still ends its notes.
        TrackCase{"RunningOutAtTheLengthEndsTheNotes",
                  {kLongNote, ControlChangeRecord(10, 0, 7, 1)},
                  {},
                  "00 90 3C 64  0A B0 07 01  83 6A 80 3C 40"},
        // So does an end record that closes a chain of extensions: nothing after it is read.
        TrackCase{"EndRecordAfterExtensionsEndsTheTrack",
                  {kLongNote, ExtensionRecord(10), EndRecord(), ControlChangeRecord(0, 0, 7, 1)},
                  {},
                  kLongNoteAndItsEnd}),
    CaseName());

// A data byte of 0x80 or more would read as a status byte: such an event is
// skipped like a record that is not converted, and counted.
struct DataByteCase {
    const char* name;
    std::vector<SongRecord> records;
    const char* events;
    // How many of the records above must be counted as left out; 0 for rows where each is written.
    int leftOut;
};

// Lets googletest show the row's name in place of its raw bytes.
void PrintTo(const DataByteCase& row, std::ostream* out) {
    *out << row.name;
}

class HighDataByteCases : public EngineTest, public ::testing::WithParamInterface<DataByteCase> {};

TEST_P(HighDataByteCases, AreLeftOutAndCounted) {
    RecordingProgress status;
    const TrackRun run = RunTrack(GetParam().records, {}, status);
    EXPECT_EQ(ToHex(run.events), ToHex(Hex(GetParam().events)));
    EXPECT_EQ(run.leftOut, GetParam().leftOut);
    // A bad data byte is counted, but the file is as long as it claims, so the reader must not
    // call it damaged.
    EXPECT_FALSE(run.damaged);
}

// Most rows come in pairs on either side of the limit, 7F written and 80 left out, for each data
// byte of each kind of event. NoteOffsAcrossALeftOutRecord in numbers: the notes end at 20 and
// 100; the left-out record, 30 ticks on, lets the first note-off out at 20 (0x14) and time stays
// at 20. The control change 10 ticks later stands at 30 (0x0A after the note-off), and the second
// note-off follows 100 - 30 = 70 (0x46) later.
INSTANTIATE_TEST_SUITE_P(
    Table, HighDataByteCases,
    ::testing::Values(DataByteCase{"NoteKey7F", {Raw("90 00 7F 64 30 00"), EndRecord()}, "00 90 7F 64  30 80 7F 40", 0},
                      DataByteCase{
                          "NoteVelocity7F", {Raw("90 00 3C 7F 30 00"), EndRecord()}, "00 90 3C 7F  30 80 3C 40", 0},
                      // Nor is a note-off queued: the end record would write it.
                      DataByteCase{"NoteKey80", {Raw("90 00 80 64 30 00"), EndRecord()}, "", 1},
                      DataByteCase{"NoteVelocity80", {Raw("95 00 3C 80 30 00"), EndRecord()}, "", 1},
                      DataByteCase{"NoteVelocityFF", {Raw("9F 00 3C FF 30 00"), EndRecord()}, "", 1},
                      DataByteCase{"KeyPressure7F", {Raw("A1 00 7F 7F 00 00")}, "00 A1 7F 7F", 0},
                      DataByteCase{"KeyPressureKey80", {Raw("A1 00 80 20 00 00")}, "", 1},
                      DataByteCase{"KeyPressureValue80", {Raw("A1 00 3C 80 00 00")}, "", 1},
                      DataByteCase{"ControlChange7F", {Raw("B2 00 7F 7F 00 00")}, "00 B2 7F 7F", 0},
                      DataByteCase{"ControllerNumber80", {Raw("B2 00 80 40 00 00")}, "", 1},
                      DataByteCase{"ControllerValue80", {Raw("B2 00 07 80 00 00")}, "", 1},
                      DataByteCase{"PitchBend7F", {Raw("E3 00 7F 7F 00 00")}, "00 E3 7F 7F", 0},
                      DataByteCase{"PitchBendLow80", {Raw("E3 00 80 40 00 00")}, "", 1},
                      DataByteCase{"PitchBendHigh80", {Raw("E3 00 00 80 00 00")}, "", 1},
                      DataByteCase{"ProgramChange7F", {Raw("C4 00 7F 00 00 00")}, "00 C4 7F", 0},
                      DataByteCase{"ProgramChange80", {Raw("C4 00 80 00 00 00")}, "", 1},
                      DataByteCase{"ChannelPressure7F", {Raw("D5 00 7F 00 00 00")}, "00 D5 7F", 0},
                      DataByteCase{"ChannelPressure80", {Raw("D5 00 80 00 00 00")}, "", 1},
                      // data2 of the two-byte events is not written, so it is not looked at.
                      DataByteCase{"ProgramChangeData2FF", {Raw("C4 00 05 FF 00 00")}, "00 C4 05", 0},
                      DataByteCase{"ChannelPressureData280", {Raw("D5 00 40 80 00 00")}, "00 D5 40", 0},
                      DataByteCase{"TheRestOfTheTrackStays",
                                   {Raw("90 00 3C 64 30 00"), Raw("B0 00 07 80 00 00"), Raw("90 30 80 64 30 00"),
                                    Raw("90 00 3E 64 30 00"), EndRecord()},
                                   "00 90 3C 64  30 80 3C 40  00 90 3E 64  30 80 3E 40",
                                   2},
                      // The note-off due at the left-out record's tick is written in its
                      // step; the current time stays there, the record's 30 ticks are given
                      // up, and the note-off still pending keeps its own tick.
                      DataByteCase{"NoteOffsAcrossALeftOutRecord",
                                   {NoteRecord(0, 0, 0x3C, 0x64, 20), NoteRecord(0, 0, 0x3E, 0x64, 100),
                                    Raw("B0 1E 07 80 00 00"), ControlChangeRecord(10, 0, 7, 2), EndRecord()},
                                   "00 90 3C 64  00 90 3E 64  14 80 3C 40  0A B0 07 02  46 80 3E 40",
                                   1},
                      // The extensions in front of it are given up with it.
                      DataByteCase{"ExtendedLeftOutRecord",
                                   {ExtensionRecord(512), Raw("B0 10 07 80 00 00"), ControlChangeRecord(5, 0, 7, 2)},
                                   "05 B0 07 02",
                                   1}),
    CaseName());

TEST_F(EngineTest, CancelAtTheEndRecordDropsNoteOffsNotYetDue) {
    RecordingProgress status;
    status.stopAtPoll = 3; // steps 1 and 2, then the first note-off at the end record
    const TrackRun run =
        RunTrack({NoteRecord(0, 0, 0x3C, 0x64, 10), NoteRecord(0, 0, 0x3E, 0x64, 500), EndRecord(20)}, {}, status);
    // The note-off at tick 10, where the stop is asked for, still goes out. The one at 500 lies
    // beyond the end record's tick 20 and is dropped, where an uncancelled end record would write
    // it.
    EXPECT_EQ(ToHex(run.events), ToHex(Hex("00 90 3C 64  00 90 3E 64  0A 80 3C 40")));
}

TEST_F(EngineTest, CancelMidTrackDropsThePendingNoteOffs) {
    RecordingProgress status;
    // The stop comes in the step of the first note, whose note-on is still written.
    status.stopAtPoll = 1;
    const TrackRun run = RunTrack({kLongNote, ControlChangeRecord(10, 0, 7, 1), EndRecord()}, {}, status);
    EXPECT_EQ(ToHex(run.events), "00 90 3C 64");
    // No second poll: the track ends without starting the step of the control change.
    EXPECT_EQ(status.polls, 1);
}

TEST_F(EngineTest, CancelStopsAnExtensionChainAtOnce) {
    RecordingProgress status;
    status.stopAtPoll = 1;
    const TrackRun run = RunTrack(
        {ExtensionRecord(10), ExtensionRecord(10), ExtensionRecord(10), ControlChangeRecord(0, 0, 7, 1)}, {}, status);
    EXPECT_EQ(ToHex(run.events), "");
    // A chain followed to its end would poll for the other extensions too.
    EXPECT_EQ(status.polls, 2); // the extension record, then the step
}

TEST_F(EngineTest, ATrackCutShortEndsAsAtAnEndRecord) {
    RecordingProgress status;
    // Records are six bytes long, so the list's second one starts here; three bytes more keep half
    // of it.
    const std::size_t secondRecord = kFirstListOffset + 6;
    // The second record is cut in half.
    const TrackRun cut = RunTrack({kLongNote, ControlChangeRecord(0, 0, 7, 1)}, {}, status, secondRecord + 3);
    // The cut control change leaves no trace, and the note still ends 500 ticks after its start,
    // not where the file stops.
    EXPECT_EQ(ToHex(cut.events), ToHex(Hex(kLongNoteAndItsEnd)));
    EXPECT_TRUE(cut.damaged);

    // A chain of extensions running into the end of the file ends too.
    const TrackRun chain = RunTrack({kLongNote, ExtensionRecord(10), ExtensionRecord(10)}, 12, status);
    EXPECT_EQ(ToHex(chain.events), ToHex(Hex(kLongNoteAndItsEnd)));
    EXPECT_TRUE(chain.damaged);

    // A track that starts beyond the end of the file holds no events.
    const TrackRun beyond = RunTrack({kLongNote}, {}, status, kFirstListOffset);
    EXPECT_EQ(ToHex(beyond.events), "");
    EXPECT_TRUE(beyond.damaged);
}

struct PortCase {
    std::uint8_t output;
    std::uint8_t port;
};

// As the rows have it, a high nibble of 9 or B gives port 0 and A gives port 1, whatever the low
// nibble; the other values come back unchanged, as 0x05 and 0xC1 do.
TEST(PortNumber, FollowsTheOutputBytesHighNibble) {
    const PortCase cases[] = {{0x90, 0}, {0x9F, 0}, {0xA1, 1}, {0xA3, 1},   {0xB3, 0},
                              {0xB5, 0}, {0x00, 0}, {0x05, 5}, {0xC1, 0xC1}};
    // The cast makes a failure print the byte as a number; a uint8_t would print as a character.
    for (const PortCase& c : cases) EXPECT_EQ(PortNumber(c.output), c.port) << int(c.output);
}

} // namespace
} // namespace tembrix::test
