/*
 * Checks format 0 output and titled tracks against a plain format 1 conversion of the same song.
 * Convert runs ConvertSong twice and returns both files; EventsOf decodes a track into events with
 * absolute ticks, and MergedByHand sorts the format 1 events into the sequence that the single
 * format 0 track must hold. Both sides of that comparison carry track number 0, since Event
 * equality includes the track. The name event has no counterpart in the merge, so tests check or
 * drop it first.
 */
#include "engine/format0.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "engine/byte_sink.h"
#include "engine/convert.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/case_name.h"
#include "tests/support/midi_chunks.h"
#include "tools/demo_song.h"

namespace tembrix::test {
namespace {

using case_name::PrintTo;

// One event as this test reads it, apart from the engine's own reader: the
// writer uses no running status.
struct Event {
    // Absolute, summed from the deltas, so that events of different tracks can be ordered against
    // each other.
    std::int64_t tick = 0;
    std::size_t track = 0;
    Bytes bytes; // status and what follows

    bool operator==(const Event&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show events in a failed
// comparison.
void PrintTo(const Event& event, std::ostream* os) {
    *os << "track " << event.track << " tick " << event.tick << ": " << ToHex(event.bytes);
}

// Reads a variable-length quantity, seven bits to a byte with the high bit set on all but the
// last, and leaves `at` behind it. 81 48 gives 1 * 128 + 72 = 200. A quantity cut off by the end
// of the body makes at() throw.
std::uint32_t Quantity(const Bytes& body, std::size_t& at) {
    std::uint32_t value = 0;
    for (;;) {
        const std::uint8_t byte = body.at(at++);
        value = value << 7 | (byte & 0x7Fu);
        if ((byte & 0x80) == 0) return value;
    }
}

// Walks the body from delta to delta. The delta goes into the tick and not into the event's bytes,
// which is what lets an event from format 1 equal the same event in format 0, where its delta is
// usually different.
std::vector<Event> EventsOf(const Bytes& body, std::size_t track) {
    std::vector<Event> events;
    std::int64_t tick = 0;
    for (std::size_t at = 0; at < body.size();) {
        tick += Quantity(body, at);
        const std::size_t start = at;
        const std::uint8_t status = body.at(at++);
        if (status == 0xFF) {
            // Steps over the meta type to its length. In the next line Quantity moves `at` past
            // the length bytes before the addition reads it, an order the language guarantees for
            // compound assignment since C++17.
            ++at;
            at += Quantity(body, at);
        } else {
            // The mask catches 0xC0 to 0xDF, program change and channel pressure, which have one
            // data byte: 0xC5 & 0xE0 is 0xC0. Other channel messages have two, as with 0xB0 &
            // 0xE0, which is 0xA0.
            at += (status & 0xE0) == 0xC0 ? 1 : 2;
        }
        events.push_back(
            {tick, track,
             Bytes(body.begin() + static_cast<std::ptrdiff_t>(start), body.begin() + static_cast<std::ptrdiff_t>(at))});
    }
    return events;
}

bool IsMeta(const Event& event, std::uint8_t type) {
    return event.bytes[0] == 0xFF && event.bytes[1] == type;
}

// What format 0 must hold: format 1's events without names, ports and ends
// of track, in tick order, ties in track order and each track's own order.
std::vector<Event> MergedByHand(const Bytes& format1) {
    std::vector<Event> merged;
    const std::vector<Chunk> chunks = SplitChunks(format1);
    for (std::size_t i = 1; i < chunks.size(); ++i)
        for (const Event& event : EventsOf(chunks[i].body, 0))
            if (!IsMeta(event, 0x03) && !IsMeta(event, 0x21) && !IsMeta(event, 0x2F))
                merged.push_back({event.tick, i, event.bytes});
    // The sort has to be stable: events of one track at one tick compare as equal, and their
    // written order must survive, such as a note followed by a control change.
    std::stable_sort(merged.begin(), merged.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.track < b.track;
    });
    // The track number was needed only for the ties. It is cleared because the events read from
    // the format 0 chunk have track 0.
    for (Event& event : merged) event.track = 0;
    return merged;
}

// The tick of the last event, which is End of Track in a closed track. The body must hold at least
// one event.
std::int64_t EndTick(const Bytes& body) {
    return EventsOf(body, 0).back().tick;
}

struct Forms {
    ConvertResult result;
    Bytes format1;
    Bytes shaped;
};

// The song converted plainly and in `form`, each under an observer of
// its own that `prepare` sets up alike.
Forms Convert(const SongSpec& song, const MidiForm& form, std::string_view title,
              void (*prepare)(RecordingProgress&) = nullptr) {
    const Bytes bytes = BuildSongFile(song);
    // Two observers are needed because polls and stop requests accumulate: a cancel in the first
    // run would otherwise carry over into the second.
    RecordingProgress plainStatus, formStatus;
    if (prepare) {
        prepare(plainStatus);
        prepare(formStatus);
    }
    MemoryByteSource plainSource(bytes);
    MemoryByteSink plain;
    // The reference conversion uses the default form and no title, and its failure is reported
    // without ending the test.
    EXPECT_TRUE(ConvertSong(plainStatus, plainStatus.stop, plainSource, bytes.size(), plain));
    MemoryByteSource source(bytes);
    MemoryByteSink sink;
    ConvertResult result = ConvertSong(formStatus, formStatus.stop, source, bytes.size(), sink, form, title);
    return {std::move(result), plain.Bytes(), sink.Bytes()};
}

// The first field selects format 0, the second puts the title in place of "Setup" in a format 1
// file.
constexpr MidiForm kFormatZero{true, false};
constexpr MidiForm kTitled{false, true};

// Ties everywhere: a time signature and a tempo change at the tick of notes
// on several tracks, and notes whose note-offs come only at their track's end.
SongSpec TiedSong() {
    SongSpec song;
    song.measures = {{0xF4, 0, 4}, {0xF4, 0, 3}, {0xF4, 0, 4}}; // 0, 384, 672
    // Tick 384 is also the start of the second measure, so the tempo change meets a time signature
    // there. Tick 500 is on no measure line and on none of the notes' starts.
    song.setup = AtTicks({{384, TempoChangeRecord(0, 512)}, {500, TempoChangeRecord(0, 256)}});
    song.setup.push_back(EndRecord());
    for (int t = 0; t < 8; ++t) {
        const auto channel = static_cast<std::uint8_t>(t);
        // The first note lasts 384 ticks and so ends just where the second begins. The second
        // would run to tick 1384, far past the last control change, which falls between 384 on the
        // first track and 552 on the eighth.
        song.tracks[t] = AtTicks({{0, ProgramChangeRecord(0, channel, 5)},
                                  {0, NoteRecord(0, channel, 60, 100, 384)},
                                  {384, NoteRecord(0, channel, 62, 100, 1000)}, // pending at the end
                                  {384 + 24 * t, ControlChangeRecord(0, channel, 7, 90)}});
        song.tracks[t].push_back(EndRecord());
    }
    return song;
}

TEST_F(EngineTest, FormatZeroHoldsFormatOnesEventsMergedByAbsoluteTime) {
    const std::pair<const char*, SongSpec> songs[] = {{"ties", TiedSong()}, {"demo", DemoSong()}, {"empty", {}}};
    for (const auto& [name, song] : songs) {
        SCOPED_TRACE(name);
        const Forms forms = Convert(song, kFormatZero, "Title");
        ASSERT_TRUE(forms.result);
        EXPECT_FALSE(forms.result->cancelled);
        const std::vector<Chunk> format0 = SplitChunks(forms.shaped);
        ASSERT_EQ(format0.size(), 2u);
        EXPECT_EQ(ToHex(format0[0].body), "00 00 00 01 00 60") << "format 0, one track, 96 ticks";

        std::vector<Event> events = EventsOf(WithoutEndOfTrack(format0[1].body), 0);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), (Event{0, 0, Hex("FF 03 05 'Title'")}));
        // MergedByHand leaves names out, so the title goes too before the lists are compared.
        events.erase(events.begin());
        EXPECT_EQ(events, MergedByHand(forms.format1));

        // The single End of Track must not cut off the longest track, so the latest end among the
        // format 1 tracks is the one expected.
        std::int64_t end = 0;
        const std::vector<Chunk> format1 = SplitChunks(forms.format1);
        for (std::size_t i = 1; i < format1.size(); ++i) end = std::max(end, EndTick(format1[i].body));
        EXPECT_EQ(EndTick(format0[1].body), end) << "one End of Track, where the last track ends";
    }
}

// Works through one small merge byte by byte. 07 A1 20 is 500,000 microseconds to the quarter
// note, present although the setup list holds no tempo change. The note of 48 ticks on Track 2
// ends first with delta 30 hex, which is 48; Track 1's note of 96 ends another 48 later, so its
// delta is 30 as well.
TEST_F(EngineTest, AtEqualTicksTheSetupTrackComesFirstThenTheTracksInOrder) {
    SongSpec song;
    song.measures = {{0xF4, 0, 4}};
    song.setup = {EndRecord()};
    song.trackOutputs = {0x90, 0xA0};
    song.tracks[0] = {NoteRecord(0, 0, 60, 100, 96), EndRecord()};
    song.tracks[1] = {NoteRecord(0, 1, 64, 90, 48), ControlChangeRecord(0, 1, 7, 80), EndRecord()};
    const Forms forms = Convert(song, kFormatZero, "Two");
    ASSERT_TRUE(forms.result);
    const std::vector<Chunk> chunks = SplitChunks(forms.shaped);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(ToHex(chunks[1].body), ToHex(Hex("00 FF 03 03 'Two' "
                                               "00 FF 51 03 07 A1 20 " // the setup track at tick 0
                                               "00 FF 58 04 04 02 18 08 "
                                               "00 90 3C 64 " // Track 1 at tick 0
                                               "00 91 40 5A " // Track 2 at tick 0, in its order
                                               "00 B1 07 50 "
                                               "30 81 40 40 " // Track 2's note-off at 48
                                               "30 80 3C 40 " // Track 1's at 96
                                               "00 FF 2F 00")));
}

void CancelInTheMeasureTable(RecordingProgress& status) {
    status.stopAtPoll = 1;
}
// Armed by the start of track 3 and not by a fixed poll number, so it does not depend on how many
// polls the earlier stages make.
void CancelInTheThirdTrack(RecordingProgress& status) {
    status.stopAfterTrack = 3;
}

// Both conversions are cancelled alike, and the format 0 events must equal the merge of what the
// shortened format 1 file holds. That only works if the two forms stop at the same point in the
// song. A cancel in the measure table leaves no tracks to merge, yet the format 0 file still needs
// a closed chunk with its name.
TEST_F(EngineTest, ACancelledFormatZeroConversionEndsWithOneClosedChunk) {
    for (auto* cancel : {CancelInTheMeasureTable, CancelInTheThirdTrack}) {
        SCOPED_TRACE(cancel == CancelInTheMeasureTable ? "measure table" : "third track");
        const Forms forms = Convert(TiedSong(), kFormatZero, "Cut", cancel);
        ASSERT_TRUE(forms.result);
        EXPECT_TRUE(forms.result->cancelled);
        EXPECT_LT(SplitChunks(forms.format1).size(), 10u) << "the format 1 file was cut short too";
        const std::vector<Chunk> chunks = SplitChunks(forms.shaped); // checks every length field
        ASSERT_EQ(chunks.size(), 2u);
        std::vector<Event> events = EventsOf(WithoutEndOfTrack(chunks[1].body), 0);
        ASSERT_FALSE(events.empty());
        events.erase(events.begin());
        EXPECT_EQ(events, MergedByHand(forms.format1));
    }
}

TEST_F(EngineTest, TracksSharingAChannelOnDifferentPortsAreNamedAndStillWritten) {
    SongSpec song;
    song.trackOutputs = {0x90, 0xA0, 0xA0, 0x90, 0xA1, 0x90, 0x90, 0x90}; // ports 0, 1, 1, 0, 1, 0, 0, 0
    song.tracks[0] = {NoteRecord(0, 3, 60, 100, 24), EndRecord()};        // channel 4, port 0
    song.tracks[1] = {NoteRecord(0, 5, 60, 100, 24), EndRecord()};        // channel 6, port 1
    song.tracks[2] = {ControlChangeRecord(0, 5, 7, 90), EndRecord()};     // channel 6, port 1: no clash
    song.tracks[3] = {ProgramChangeRecord(0, 9, 1), EndRecord()};         // channel 10, port 0
    song.tracks[4] = {NoteRecord(0, 3, 62, 100, 24), EndRecord()};        // channel 4, port 1
    song.tracks[5] = {NoteRecord(0, 3, 64, 100, 24), EndRecord()};        // channel 4, port 0
    const Forms forms = Convert(song, kFormatZero, "Clash");
    ASSERT_TRUE(forms.result);
    // Only channel 4 clashes, because it is played on ports 0 and 1. Channel 6 has two tracks on
    // one port and channel 10 has a single track, so neither is listed.
    const std::vector<PortClash>& clashes = forms.result->portClashes;
    ASSERT_EQ(clashes.size(), 1u);
    // Channels are counted from 0 here, so 3 is the channel 4 of the remarks above, while the
    // track names count from 1.
    EXPECT_EQ(clashes[0].channel, 3);
    // Tracks 1 and 6 share port 0, yet both are listed: a clash names the tracks that play the
    // channel, not one for each port.
    ASSERT_EQ(clashes[0].players.size(), 3u);
    const std::pair<std::string, int> players[] = {{"Track 1", 0}, {"Track 5", 1}, {"Track 6", 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(clashes[0].players[i].track, players[i].first);
        EXPECT_EQ(clashes[0].players[i].port, players[i].second);
    }
    EXPECT_EQ(SplitChunks(forms.shaped).size(), 2u);
    EXPECT_TRUE(Convert(song, kTitled, "Clash").result->portClashes.empty()) << "format 1 keeps the ports";
}

struct TitleCase {
    // Becomes part of the test's name through CaseName, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::string title;
    // Written in the notation of Hex: the whole event from its delta of 00 to the last byte of the
    // title.
    std::string nameEvent;
};

class Titles : public EngineTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(Titles, NameTheFirstTrackWithTheBytesAsTheyAre) {
    const TitleCase& c = GetParam();
    const Bytes nameEvent = Hex(c.nameEvent);
    const Forms titled = Convert(TiedSong(), kTitled, c.title);
    ASSERT_TRUE(titled.result);
    const std::vector<Chunk> format1 = SplitChunks(titled.format1);
    const std::vector<Chunk> chunks = SplitChunks(titled.shaped);
    ASSERT_EQ(chunks.size(), 10u);
    const Bytes setupName = Hex("00 FF 03 05 'Setup'");
    // The expected chunk is the new name event followed by the plain Setup track from its tenth
    // byte on, past 00 FF 03 05 'Setup'. A title may therefore change nothing else in the track.
    Bytes expected = nameEvent;
    expected.insert(expected.end(), format1[1].body.begin() + static_cast<std::ptrdiff_t>(setupName.size()),
                    format1[1].body.end());
    EXPECT_EQ(ToHex(chunks[1].body), ToHex(expected));
    // Samples the header, Track 1 and Track 8, which keep their contents when the setup track is
    // renamed.
    for (const std::size_t i : {std::size_t{0}, std::size_t{2}, std::size_t{9}})
        EXPECT_EQ(chunks[i].body, format1[i].body) << "chunk " << i;

    // Format 0 takes the title whether or not the second field is set, so both forms must begin
    // with the same name event.
    for (const MidiForm form : {kFormatZero, MidiForm{true, true}}) {
        const std::vector<Chunk> one = SplitChunks(Convert(TiedSong(), form, c.title).shaped);
        ASSERT_EQ(one.size(), 2u);
        EXPECT_EQ(
            ToHex(Bytes(one[1].body.begin(), one[1].body.begin() + static_cast<std::ptrdiff_t>(nameEvent.size()))),
            ToHex(nameEvent));
    }
}

// The lengths are the point of these cases. 16 characters give 10 hex, bytes above 7F are copied
// without conversion and counted singly, and 200 no longer fits in seven bits and becomes 81 48.
INSTANTIATE_TEST_SUITE_P(
    Names, Titles,
    ::testing::Values(TitleCase{"SixteenCharacters", "SIXTEEN-CHARS-AB", "00 FF 03 10 'SIXTEEN-CHARS-AB'"},
                      TitleCase{"BytesAbove7F", "Caf\xE9 \x80\xFF", "00 FF 03 07 43 61 66 E9 20 80 FF"},
                      TitleCase{"Empty", "", "00 FF 03 00"},
                      TitleCase{"LongerThan127", std::string(200, 'n'),
                                "00 FF 03 81 48 '" + std::string(200, 'n') + "'"}),
    CaseName());

TEST_F(EngineTest, AFailingDestinationIsAFailureInEveryForm) {
    for (const MidiForm form : {kFormatZero, kTitled}) {
        const Bytes bytes = BuildSongFile(TiedSong());
        MemoryByteSource source(bytes);
        // 100 bytes are too few for either form of this song, so both must end with the sink's own
        // error code.
        MemoryByteSink sink(100);
        NoProgress status;
        const ConvertResult result = ConvertSong(status, {}, source, bytes.size(), sink, form, "Full");
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, ErrorKind::WriteFailed);
        EXPECT_EQ(result.error().systemError, ENOSPC);
    }
}

} // namespace
} // namespace tembrix::test
