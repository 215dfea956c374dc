/*
 * Runs whole conversions of songs built in memory and checks the MIDI file, the progress reports
 * and the result. A SongSpec becomes bytes through BuildSongFile, ConvertSong reads them from a
 * memory source into a memory sink, and SplitChunks takes the output apart. RecordingProgress both
 * logs the calls and triggers cancellation through its own stop source, which is why the cancel
 * tests pass status and status.stop together. A cancelled or damaged song still gives a successful
 * result; a failing sink, a song that is too short or an unreadable source gives an error.
 */
#include "engine/convert.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "engine/byte_sink.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/midi_chunks.h"

namespace tembrix::test {
namespace {

// Format 1, nine tracks (Setup and eight more), 96 ticks to the quarter note. The count is written
// up front, so it says nine even in a file that a cancel cut short.
const char* const kHeader = "4D 54 68 64 00 00 00 06 00 01 00 09 00 60";

// A song with something in every stage, tracks long enough to cancel inside.
SongSpec BusySong() {
    SongSpec song;
    song.measures = {{0xF4, 0, 4}, {0xF4, 0, 3}, {0xF4, 0, 4}};
    song.setup = {TempoChangeRecord(96, 512), EndRecord()};
    for (int t = 0; t < 8; ++t) {
        const auto channel = static_cast<std::uint8_t>(t);
        song.tracks[t] = {ProgramChangeRecord(0, channel, 1), NoteRecord(0, channel, 60, 100, 48),
                          NoteRecord(96, channel, 62, 100, 48), NoteRecord(96, channel, 64, 100, 48), EndRecord()};
    }
    return song;
}

// The name has to be the chunk's first event: 00 FF 03 05 'Setup' gives "Setup". Its length is
// read as a single byte, which holds for names of up to 127 bytes. A chunk that starts in another
// way gives "?", so a comparison of names fails visibly.
std::string ChunkName(const Chunk& chunk) {
    if (chunk.type != "MTrk" || chunk.body.size() < 4 || chunk.body[1] != 0xFF || chunk.body[2] != 0x03) return "?";
    return std::string(chunk.body.begin() + 4, chunk.body.begin() + 4 + chunk.body[3]);
}

std::vector<std::string> ChunkNames(const std::vector<Chunk>& chunks) {
    std::vector<std::string> names;
    // Starts at 1 because chunk 0 is the MThd header, which has no name.
    for (std::size_t i = 1; i < chunks.size(); ++i) names.push_back(ChunkName(chunks[i]));
    return names;
}

struct Conversion {
    ConvertResult result;
    Bytes file;
};

// Unlike ConvertInMemory, this expects nothing of the result, so the caller can check both the
// damage and the file.
Conversion ConvertWithResult(const SongSpec& song) {
    const Bytes bytes = BuildSongFile(song);
    MemoryByteSource source(bytes);
    MemoryByteSink sink;
    NoProgress status;
    const ConvertResult result = ConvertSong(status, {}, source, bytes.size(), sink);
    return {result, sink.Bytes()};
}

// The 20 bytes expected of an empty track are 11 for its name event, 5 for its port and 4 for End
// of Track.
TEST_F(EngineTest, WritesTheHeaderAndNineTracksInOrder) {
    RecordingProgress status;
    const Bytes file = ConvertInMemory(SongSpec{}, status);
    EXPECT_EQ(ToHex(Bytes(file.begin(), file.begin() + 14)), ToHex(Hex(kHeader)));
    const std::vector<Chunk> chunks = SplitChunks(file);
    ASSERT_EQ(chunks.size(), 10u);
    EXPECT_EQ(chunks[0].type, "MThd");
    EXPECT_EQ(ChunkNames(chunks), (std::vector<std::string>{"Setup", "Track 1", "Track 2", "Track 3", "Track 4",
                                                            "Track 5", "Track 6", "Track 7", "Track 8"}));
    // Tracks without events hold their name, port and End of Track.
    for (std::size_t i = 2; i < chunks.size(); ++i) EXPECT_EQ(chunks[i].declaredLength, 20u);
    EXPECT_EQ(status.songs, 1);
    EXPECT_EQ(status.tracks, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // The file's size at the end of each track, the last the whole file.
    ASSERT_EQ(status.written.size(), 9u);
    EXPECT_EQ(status.written.back(), file.size());
    // The header takes 14 bytes: 8 of type and length and a body of 6. A track adds its own 8 and
    // its declared length, so an empty one moves the end by 28.
    std::uint64_t end = 14;
    for (std::size_t i = 0; i < 9; ++i) {
        end += 8 + chunks[i + 1].declaredLength;
        EXPECT_EQ(status.written[i], end) << "track " << i;
    }
}

TEST_F(EngineTest, EachTrackCarriesItsOwnPort) {
    SongSpec song;
    song.trackOutputs = {0x90, 0x9F, 0xA3, 0xB5, 0x00, 0x05, 0xC1, 0xA0};
    NoProgress status;
    const std::vector<Chunk> chunks = SplitChunks(ConvertInMemory(song, status));
    ASSERT_EQ(chunks.size(), 10u);
    // Read against trackOutputs: 0x90 and 0x9F give port 0, 0xA3 and 0xA0 give 1, 0xB5 gives 0,
    // while 0x00, 0x05 and 0xC1 come through unchanged.
    const std::uint8_t ports[] = {0, 0, 1, 0, 0, 5, 0xC1, 1};
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(ToHex(WithoutEndOfTrack(chunks[2 + t].body)),
                  ToHex(Hex("00 FF 03 07 'Track " + std::to_string(t + 1) + "' 00 FF 21 01")) + " " +
                      ToHex(Bytes{ports[t]}));
}

TEST_F(EngineTest, CancelWhileBuildingTheMeasureTableLeavesOnlyTheHeader) {
    RecordingProgress status;
    status.stopAtPoll = 1;
    const SongSpec song = BusySong();
    const Bytes bytes = BuildSongFile(song);
    MemoryByteSource source(bytes);
    MemoryByteSink sink;
    const ConvertResult result = ConvertSong(status, status.stop, source, bytes.size(), sink);
    // A cancel is not an error: the result holds a value, with cancelled set. The first poll comes
    // before a track has begun, so no track chunk is opened.
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->cancelled);
    EXPECT_EQ(ToHex(sink.Bytes()), ToHex(Hex(kHeader)));
    EXPECT_TRUE(status.tracks.empty());
}

TEST_F(EngineTest, CancelDuringTheSetupTrackLeavesAShortenedSetup) {
    RecordingProgress status;
    // Track 0 is the setup track. Its start arms the very next poll, so the cancel falls inside
    // that track however many polls came before.
    status.stopAfterTrack = 0;
    const std::vector<Chunk> chunks = SplitChunks(ConvertInMemory(BusySong(), status, status.stop));
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(ChunkName(chunks[1]), "Setup");
    EXPECT_EQ(status.tracks, std::vector<int>{0});
}

TEST_F(EngineTest, CancelDuringTheThirdTrackLeavesTwoCompleteTracksAndAShortThird) {
    NoProgress silent;
    // The uncancelled run is the yardstick: chunks 0 to 3 were finished before the cancel and must
    // match it exactly, while Track 3 must come out shorter.
    const std::vector<Chunk> full = SplitChunks(ConvertInMemory(BusySong(), silent));
    ASSERT_EQ(full.size(), 10u);

    RecordingProgress status;
    status.stopAfterTrack = 3;
    const std::vector<Chunk> cut = SplitChunks(ConvertInMemory(BusySong(), status, status.stop));
    ASSERT_EQ(cut.size(), 5u); // header, Setup, Track 1 to 3: no fourth
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(cut[i].body, full[i].body) << "chunk " << i;
    EXPECT_EQ(ChunkName(cut[4]), "Track 3");
    EXPECT_LT(cut[4].body.size(), full[4].body.size());
    // Called for its check alone: a track cut short must still be closed with End of Track.
    WithoutEndOfTrack(cut[4].body);
    EXPECT_EQ(status.tracks, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(EngineTest, AFailingDestinationIsAFailureAndStopsTheWork) {
    const Bytes bytes = BuildSongFile(BusySong());
    MemoryByteSource source(bytes);
    // The header uses 14 of these 100 bytes, so the sink fills up while tracks are being written.
    MemoryByteSink sink(100);
    RecordingProgress status;
    const ConvertResult result = ConvertSong(status, status.stop, source, bytes.size(), sink);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ErrorKind::WriteFailed);
    EXPECT_EQ(result.error().systemError, ENOSPC);
    EXPECT_LT(status.tracks.size(), 9u);
}

TEST_F(EngineTest, ADamagedSongConvertsAsFarAsItGoes) {
    SongSpec song = BusySong();
    song.tracks[7].pop_back();            // no end record,
    song.trackPlacements[7].length = 600; // and a length far past the end of the file
    const auto [result, file] = ConvertWithResult(song);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->cancelled);
    // rfind from position 0 tests for a prefix, which leaves the offset after the @ open.
    EXPECT_EQ(Brief(result->damage).rfind("track 8 @", 0), 0u) << Brief(result->damage);
    EXPECT_EQ(SplitChunks(file).size(), 10u);
}

TEST_F(EngineTest, EventsLeftOutForAHighDataByteAreNamedWithTheirTracks) {
    struct Bad {
        // Counts from 0, while damage counts from 1: index 1 is reported as track 2.
        int track;
        SongRecord record;
    };
    // MIDI data bytes end at 0x7F, so velocity 0xC8 here, controller 0x87 and program 0x90 below
    // are each out of range.
    const SongRecord badNote = NoteRecord(0, 1, 61, 0xC8, 48);
    const SongRecord badControl = ControlChangeRecord(5, 1, 0x87, 64);
    const SongRecord badProgram = ProgramChangeRecord(0, 4, 0x90);
    const struct {
        std::vector<Bad> bad;
        bool trackEightCut;
        const char* damage;
    } cases[] = {
        {{{1, badNote}, {1, badControl}, {4, badProgram}}, false, "track 2 left out 2; track 5 left out 1"},
        {{{2, badControl}}, false, "track 3 left out 1"},
        {{{0, badNote}, {3, badNote}, {7, badProgram}},
         false,
         "track 1 left out 1; track 4 left out 1; track 8 left out 1"},
        {{{1, badControl}}, true, "track 8 @773; track 2 left out 1"},
    };
    // A list that ends early is reported before the left-out counts, so the last case names track
    // 8 ahead of track 2.
    for (const auto& c : cases) {
        // Each bad record goes in after its track's first note; in `skipped`
        // it is of a kind that is not converted instead.
        SongSpec song = BusySong();
        SongSpec skipped = BusySong();
        for (const Bad& bad : c.bad) {
            SongRecord notConverted = bad.record;
            notConverted.status = 0x80;
            // Index 2 lies behind the program change and the first note. Two bad records for one
            // track end up in reverse order, but alike in both songs, so the files stay
            // comparable.
            song.tracks[bad.track].insert(song.tracks[bad.track].begin() + 2, bad.record);
            skipped.tracks[bad.track].insert(skipped.tracks[bad.track].begin() + 2, notConverted);
        }
        if (c.trackEightCut) {
            // Both songs get the same cut; otherwise the files would differ for a reason that has
            // nothing to do with the bad records.
            for (SongSpec* form : {&song, &skipped}) {
                form->tracks[7].pop_back();
                form->trackPlacements[7].length = 600;
            }
        }
        const auto [result, file] = ConvertWithResult(song);
        ASSERT_TRUE(result);
        EXPECT_EQ(Brief(result->damage), c.damage);
        // Equal files show that a left-out event affects the timing of later events just as a
        // record of an unconverted kind does.
        EXPECT_EQ(file, ConvertWithResult(skipped).file) << c.damage;
    }
}

TEST_F(EngineTest, ASongShorterThanItsHeaderWritesNothing) {
    Bytes bytes = BuildSongFile(SongSpec{});
    bytes.resize(496);
    MemoryByteSource source(bytes);
    MemoryByteSink sink;
    NoProgress status;
    const ConvertResult tooShort = ConvertSong(status, {}, source, bytes.size(), sink);
    ASSERT_FALSE(tooShort);
    // The size passed in decides which error comes: 496 is rejected as too short, while the 600
    // below gets past that check and fails on reading.
    EXPECT_EQ(tooShort.error().kind, ErrorKind::NotASong);
    EXPECT_TRUE(sink.Bytes().empty());
    // A source that says it holds more than it delivers is found out too.
    const ConvertResult unreadable = ConvertSong(status, {}, source, 600, sink);
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error().kind, ErrorKind::SongUnreadable);
    EXPECT_TRUE(sink.Bytes().empty());
}

} // namespace
} // namespace tembrix::test
