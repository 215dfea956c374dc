// Songs whose headers lie: each converts to a whole MIDI file of nine closed
// tracks, and is reported damaged exactly when it ends before what it claims.
#include <gtest/gtest.h>

#include <functional>

#include "engine/byte_sink.h"
#include "engine/convert.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/midi_chunks.h"

namespace tembrix::test {
namespace {

// One note, as the song's only event, on track 1.
SongSpec OneNote() {
    SongSpec song;
    // The note converts to "00 90 3C 64 30 80 3C 40": on at tick 0, off after its gate of 48
    // (0x30) ticks.
    song.tracks[0] = {NoteRecord(0, 0, 60, 100, 48), EndRecord()};
    return song;
}

struct HostileSong {
    const char* name;
    // Called in the test body, so a row's file is built when its own test runs.
    std::function<Bytes()> song;
    const char* damage; // empty: the song is whole
    // The bytes of track 1's events, after its name and port; null: not checked.
    const char* track1 = nullptr;
};

const HostileSong kSongs[] = {
    {"TrackAtOffsetFFFFPastTheEnd",
     [] {
         SongSpec song = OneNote();
         song.trackPlacements[0].offset = 0xFFFF;
         Bytes bytes = BuildSongFile(song);
         // The header still claims a track at 65535, but the file now ends at 600, so the track
         // has no events and the damage names its offset.
         bytes.resize(600);
         return bytes;
     },
     "track 1 @65535", ""},
    {"TrackAtOffsetFFFFInAFileLongerThan64KiB",
     [] {
         SongSpec song = OneNote();
         // Here the file does reach that offset: two records of six bytes run from 65535 to 65547,
         // so a position kept in 16 bits would wrap before the end record.
         song.trackPlacements[0].offset = 0xFFFF;
         return BuildSongFile(song);
     },
     "", "00 90 3C 64 30 80 3C 40"},
    {"OffsetPlusLengthPast64KiB",
     [] {
         SongSpec song = OneNote();
         // Without the end record the file stops right after the note: 65520 + 6 = 65526, the
         // offset the damage must name.
         song.tracks[0].pop_back();
         song.trackPlacements[0].offset = 0xFFF0;
         song.trackPlacements[0].length = 0xFFFF;
         return BuildSongFile(song);
     },
     "track 1 @65526"},
    {"TrackListIsTheHeader",
     [] {
         SongSpec song;
         song.trackPlacements[0].offset = 0;
         song.trackPlacements[0].length = 497;
         return BuildSongFile(song);
     },
     ""},
    {"MeasureListIsTheHeaderAndClaimsTheMostEntries",
     [] {
         SongSpec song = OneNote();
         song.measurePlacement.offset = 0;
         // At three bytes an entry this claims 10,922 entries; 0x8000 and above would read as a
         // negative length and give none.
         song.measurePlacement.length = 0x7FFF;
         return BuildSongFile(song);
     },
     "measures @"},
    {"EveryListOverTheSameBytes",
     [] {
         SongSpec song = OneNote();
         song.setup = {TempoChangeRecord(0, 512), EndRecord()};
         song.measures = {{0xF4, 0, 4}};
         song.setupPlacement.offset = kFirstListOffset;
         for (auto& placement : song.trackPlacements) placement.offset = kFirstListOffset;
         return BuildSongFile(song);
     },
     ""},
    {"ExtensionsPastTwoToThe31Ticks",
     [] {
         // 33,000 extensions of 65,535 ticks run the tick counter past 2^31.
         SongSpec song =
             LongFirstTrack(ExtensionRecord(0xFFFF), 33000, {NoteRecord(0, 0, 60, 100, 0xFFFF), EndRecord()});
         // 33,000 records take 198,000 bytes, more than a 16-bit length can state; a chain of
         // extensions is followed past the claimed length, so this is no damage.
         song.trackPlacements[0].length = 0xFFFF;
         return BuildSongFile(song);
     },
     ""},
    {"ExtensionsToTheEndOfTheFile",
     [] {
         SongSpec song = LongFirstTrack(ExtensionRecord(0x1234), 20000);
         // The length covers one extension, yet the chain is followed until the file runs out,
         // which is the damage expected here.
         song.trackPlacements[0].length = 6;
         return BuildSongFile(song);
     },
     "track 1 @", ""},
    {"TenThousandNotesOnOneTrackAtOneTick",
     [] {
         // The most records a list's length can count, every one a note.
         SongSpec song = LongFirstTrack(NoteRecord(0, 0, 60, 100, 0xFFFF), 10922);
         // 10,922 records of six bytes are 65,532 bytes; one more would not fit in 16 bits. Their
         // note-offs are all pending together when the list ends.
         return BuildSongFile(song);
     },
     ""},
};

void PrintTo(const HostileSong& row, std::ostream* out) {
    *out << row.name;
}

class HostileSongs : public EngineTest, public ::testing::WithParamInterface<HostileSong> {};

TEST_P(HostileSongs, ConvertToWholeFilesAndNameTheirDamage) {
    const HostileSong& row = GetParam();
    const Bytes song = row.song();
    MemoryByteSource source(song);
    MemoryByteSink sink;
    NoProgress status;
    const ConvertResult result = ConvertSong(status, {}, source, song.size(), sink);
    // Damage is no failure: a song that ends early must still convert, and tells of it in the
    // result.
    ASSERT_TRUE(result);
    EXPECT_EQ(!result->damage.empty(), *row.damage != '\0');
    // An empty text is found in any string, so for whole songs the check above is the one that
    // counts.
    EXPECT_NE(Brief(result->damage).find(row.damage), std::string::npos) << Brief(result->damage);

    const std::vector<Chunk> chunks = SplitChunks(sink.Bytes());
    ASSERT_EQ(chunks.size(), 10u);
    for (std::size_t i = 1; i < chunks.size(); ++i) WithoutEndOfTrack(chunks[i].body);
    if (row.track1 != nullptr) {
        // Chunk 0 is the header and chunk 1 the track before the instrument tracks, which puts
        // track 1 in chunk 2.
        const Bytes body = WithoutEndOfTrack(chunks[2].body);
        // Skips the name event (11 bytes) and the port event (5 bytes).
        EXPECT_EQ(ToHex(Bytes(body.begin() + 16, body.end())), ToHex(Hex(row.track1)));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileSongs, ::testing::ValuesIn(kSongs), CaseName{});

} // namespace
} // namespace tembrix::test
