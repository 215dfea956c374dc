#include "engine/convert.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/byte_sink.h"
#include "tests/engine/engine_test_support.h"

namespace tembrix::test {
namespace {

namespace fs = std::filesystem;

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

std::string ChunkName(const Chunk& chunk) {
    if (chunk.type != "MTrk" || chunk.body.size() < 4 || chunk.body[1] != 0xFF || chunk.body[2] != 0x03) return "?";
    return std::string(chunk.body.begin() + 4, chunk.body.begin() + 4 + chunk.body[3]);
}

std::vector<std::string> ChunkNames(const std::vector<Chunk>& chunks) {
    std::vector<std::string> names;
    for (std::size_t i = 1; i < chunks.size(); ++i) names.push_back(ChunkName(chunks[i]));
    return names;
}

struct Conversion {
    ConvertResult result;
    Bytes file;
};

Conversion ConvertWithResult(const SongSpec& song) {
    const Bytes bytes = BuildSongFile(song);
    MemoryByteSource source(bytes);
    MemoryByteSink sink;
    SilentStatusWindow status;
    const ConvertResult result = ConvertSong(status, source, bytes.size(), sink);
    return {result, sink.Bytes()};
}

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(EngineTest, WritesTheHeaderAndNineTracksInOrder) {
    RecordingStatusWindow status;
    const Bytes file = ConvertInMemory(SongSpec{}, status);
    EXPECT_EQ(ToHex(Bytes(file.begin(), file.begin() + 14)), ToHex(Hex(kHeader)));
    const std::vector<Chunk> chunks = SplitChunks(file);
    ASSERT_EQ(chunks.size(), 10u);
    EXPECT_EQ(chunks[0].type, "MThd");
    EXPECT_EQ(ChunkNames(chunks), (std::vector<std::string>{"Setup", "Track 1", "Track 2", "Track 3", "Track 4",
                                                            "Track 5", "Track 6", "Track 7", "Track 8"}));
    // Tracks without events hold their name, port and End of Track.
    for (std::size_t i = 2; i < chunks.size(); ++i) EXPECT_EQ(chunks[i].declaredLength, 20u);
    std::map<int, std::string> lines{{100, "Setup"}};
    for (int t = 0; t < 8; ++t) lines[101 + t] = "Track " + std::to_string(t + 1) + "\n";
    EXPECT_EQ(status.lines, lines);
}

TEST_F(EngineTest, EachTrackCarriesItsOwnPort) {
    SongSpec song;
    song.trackOutputs = {0x90, 0x9F, 0xA3, 0xB5, 0x00, 0x05, 0xC1, 0xA0};
    SilentStatusWindow status;
    const std::vector<Chunk> chunks = SplitChunks(ConvertInMemory(song, status));
    ASSERT_EQ(chunks.size(), 10u);
    const std::uint8_t ports[] = {0, 0, 1, 0, 0, 5, 0xC1, 1};
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(ToHex(WithoutEndOfTrack(chunks[2 + t].body)),
                  ToHex(Hex("00 FF 03 07 'Track " + std::to_string(t + 1) + "' 00 FF 21 01")) + " " +
                      ToHex(Bytes{ports[t]}));
}

TEST_F(EngineTest, CancelWhileBuildingTheMeasureTableLeavesOnlyTheHeader) {
    RecordingStatusWindow status;
    status.abortAtPump = 1;
    const SongSpec song = BusySong();
    const Bytes bytes = BuildSongFile(song);
    MemoryByteSource source(bytes);
    MemoryByteSink sink;
    const ConvertResult result = ConvertSong(status, source, bytes.size(), sink);
    EXPECT_EQ(result.outcome, ConvertOutcome::Cancelled);
    EXPECT_EQ(ToHex(sink.Bytes()), ToHex(Hex(kHeader)));
    EXPECT_TRUE(status.lines.empty());
}

TEST_F(EngineTest, CancelDuringTheSetupTrackLeavesAShortenedSetup) {
    RecordingStatusWindow status;
    status.abortAfterLine = 100;
    const std::vector<Chunk> chunks = SplitChunks(ConvertInMemory(BusySong(), status));
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(ChunkName(chunks[1]), "Setup");
    EXPECT_EQ(status.lines.size(), 1u);
}

TEST_F(EngineTest, CancelDuringTheThirdTrackLeavesTwoCompleteTracksAndAShortThird) {
    SilentStatusWindow silent;
    const std::vector<Chunk> full = SplitChunks(ConvertInMemory(BusySong(), silent));
    ASSERT_EQ(full.size(), 10u);

    AbortRequested = 0;
    RecordingStatusWindow status;
    status.abortAfterLine = 103;
    const std::vector<Chunk> cut = SplitChunks(ConvertInMemory(BusySong(), status));
    ASSERT_EQ(cut.size(), 5u);  // header, Setup, Track 1 to 3: no fourth
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(cut[i].body, full[i].body) << "chunk " << i;
    EXPECT_EQ(ChunkName(cut[4]), "Track 3");
    EXPECT_LT(cut[4].body.size(), full[4].body.size());
    WithoutEndOfTrack(cut[4].body);
    EXPECT_EQ(status.lines.size(), 4u);  // lines 100 to 103
    EXPECT_EQ(status.lines.count(104), 0u);
}

TEST_F(EngineTest, AFailingDestinationIsAFailureAndStopsTheWork) {
    const Bytes bytes = BuildSongFile(BusySong());
    MemoryByteSource source(bytes);
    MemoryByteSink sink(100);
    RecordingStatusWindow status;
    const ConvertResult result = ConvertSong(status, source, bytes.size(), sink);
    EXPECT_EQ(result.outcome, ConvertOutcome::WriteFailed);
    EXPECT_EQ(result.systemError, ENOSPC);
    EXPECT_TRUE(result.Failed());
    EXPECT_LT(status.lines.size(), 9u);
}

TEST_F(EngineTest, ADamagedSongConvertsAsFarAsItGoes) {
    SongSpec song = BusySong();
    song.tracks[7].pop_back();             // no end record,
    song.trackPlacements[7].length = 600;  // and a length far past the end of the file
    const auto [result, file] = ConvertWithResult(song);
    EXPECT_EQ(result.outcome, ConvertOutcome::Completed);
    EXPECT_TRUE(result.damaged);
    EXPECT_FALSE(result.Clean());
    EXPECT_NE(result.damage.find("track 8"), std::string::npos) << result.damage;
    EXPECT_EQ(SplitChunks(file).size(), 10u);
}

TEST_F(EngineTest, EventsLeftOutForAHighDataByteAreNamedWithTheirTracks) {
    struct Bad {
        int track;
        SongRecord record;
    };
    const SongRecord badNote = NoteRecord(0, 1, 61, 0xC8, 48);
    const SongRecord badControl = ControlChangeRecord(5, 1, 0x87, 64);
    const SongRecord badProgram = ProgramChangeRecord(0, 4, 0x90);
    const struct {
        std::vector<Bad> bad;
        bool trackEightCut;
        const char* damage;
    } cases[] = {
        {{{1, badNote}, {1, badControl}, {4, badProgram}}, false,
         "3 events with a data byte of 0x80 or more left out, in tracks 2 and 5"},
        {{{2, badControl}}, false, "1 event with a data byte of 0x80 or more left out, in track 3"},
        {{{0, badNote}, {3, badNote}, {7, badProgram}}, false,
         "3 events with a data byte of 0x80 or more left out, in tracks 1, 4 and 8"},
        {{{1, badControl}}, true,
         "track 8 ends early, at byte 773; 1 event with a data byte of 0x80 or more left out, in track 2"},
    };
    for (const auto& c : cases) {
        // Each bad record goes in after its track's first note; in `skipped`
        // it is of a kind that is not converted instead.
        SongSpec song = BusySong();
        SongSpec skipped = BusySong();
        for (const Bad& bad : c.bad) {
            SongRecord notConverted = bad.record;
            notConverted.status = 0x80;
            song.tracks[bad.track].insert(song.tracks[bad.track].begin() + 2, bad.record);
            skipped.tracks[bad.track].insert(skipped.tracks[bad.track].begin() + 2, notConverted);
        }
        if (c.trackEightCut) {
            for (SongSpec* spec : {&song, &skipped}) {
                spec->tracks[7].pop_back();
                spec->trackPlacements[7].length = 600;
            }
        }
        const auto [result, file] = ConvertWithResult(song);
        EXPECT_EQ(result.outcome, ConvertOutcome::Completed);
        EXPECT_TRUE(result.damaged);
        EXPECT_EQ(result.damage, c.damage);
        EXPECT_EQ(file, ConvertWithResult(skipped).file) << c.damage;
    }
}

TEST_F(EngineTest, ASongShorterThanItsHeaderWritesNothing) {
    Bytes bytes = BuildSongFile(SongSpec{});
    bytes.resize(496);
    MemoryByteSource source(bytes);
    MemoryByteSink sink;
    SilentStatusWindow status;
    EXPECT_EQ(ConvertSong(status, source, bytes.size(), sink).outcome, ConvertOutcome::SourceTooShort);
    EXPECT_TRUE(sink.Bytes().empty());
    // A source that says it holds more than it delivers is found out too.
    EXPECT_EQ(ConvertSong(status, source, 600, sink).outcome, ConvertOutcome::SourceUnreadable);
    EXPECT_TRUE(sink.Bytes().empty());
}

class ConvertFiles : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = fs::temp_directory_path() / ("tembrix_convert_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        song_ = dir_ / "song.sng";
        out_ = dir_ / "out.mid";
        WriteFile(song_, BuildSongFile(BusySong()));
    }
    void TearDown() override {
        fs::remove_all(dir_);
        EngineTest::TearDown();
    }
    ConvertResult Convert(const fs::path& song, const fs::path& out) {
        SilentStatusWindow status;
        return ConvertSong(status, song.string(), out.string());
    }

    fs::path dir_, song_, out_;
};

TEST_F(ConvertFiles, ReplacesAnExistingDestinationWithTheConversion) {
    WriteFile(out_, Bytes(5000, 0xAA));
    const ConvertResult result = Convert(song_, out_);
    EXPECT_TRUE(result.Clean()) << DescribeResult(result, "song", "out");
    SilentStatusWindow status;
    EXPECT_EQ(ReadFile(out_), ConvertInMemory(BusySong(), status));
}

TEST_F(ConvertFiles, AMissingSongCreatesNoDestination) {
    const ConvertResult result = Convert(dir_ / "missing.sng", out_);
    EXPECT_EQ(result.outcome, ConvertOutcome::SourceUnreadable);
    EXPECT_EQ(result.systemError, ENOENT);
    EXPECT_FALSE(fs::exists(out_));
}

TEST_F(ConvertFiles, AShortSongLeavesAnExistingDestinationUntouched) {
    Bytes song = BuildSongFile(SongSpec{});
    song.resize(496);
    WriteFile(song_, song);
    WriteFile(out_, Hex("01 02 03"));
    EXPECT_EQ(Convert(song_, out_).outcome, ConvertOutcome::SourceTooShort);
    EXPECT_EQ(ReadFile(out_), Hex("01 02 03"));
    EXPECT_EQ(Convert(song_, dir_ / "new.mid").outcome, ConvertOutcome::SourceTooShort);
    EXPECT_FALSE(fs::exists(dir_ / "new.mid"));

    song.resize(497);  // just the header: every list empty
    WriteFile(song_, song);
    EXPECT_TRUE(Convert(song_, out_).Clean());
}

TEST_F(ConvertFiles, RefusesToWriteOverTheSongItself) {
    const Bytes before = ReadFile(song_);
    EXPECT_EQ(Convert(song_, song_).outcome, ConvertOutcome::DestinationIsSource);
    fs::create_hard_link(song_, dir_ / "link.mid");
    EXPECT_EQ(Convert(song_, dir_ / "link.mid").outcome, ConvertOutcome::DestinationIsSource);
    EXPECT_EQ(ReadFile(song_), before);
}

TEST_F(ConvertFiles, ReportsADestinationThatCannotBeCreated) {
    const ConvertResult result = Convert(song_, dir_ / "no such folder" / "out.mid");
    EXPECT_EQ(result.outcome, ConvertOutcome::DestinationUnavailable);
    EXPECT_EQ(result.systemError, ENOENT);
}

TEST_F(ConvertFiles, ReportsAFullDisk) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const ConvertResult result = Convert(song_, "/dev/full");
    EXPECT_EQ(result.outcome, ConvertOutcome::WriteFailed);
    EXPECT_EQ(result.systemError, ENOSPC);
}

TEST_F(ConvertFiles, ConvertsFromASourceInMemoryToAPath) {
    const Bytes song = BuildSongFile(BusySong());
    MemoryByteSource source(song);
    SilentStatusWindow status;
    EXPECT_TRUE(ConvertSong(status, source, song.size(), out_.string()).Clean());
    EXPECT_EQ(ReadFile(out_), ConvertInMemory(BusySong(), status));
}

TEST(DescribeResult, NamesTheFileAndTheCause) {
    auto result = [](ConvertOutcome outcome, int error = 0, bool damaged = false) {
        ConvertResult r;
        r.outcome = outcome;
        r.systemError = error;
        r.damaged = damaged;
        r.damage = damaged ? "track 2 ends early, at byte 600" : "";
        return r;
    };
    const struct {
        ConvertResult result;
        const char* text;
    } cases[] = {
        {result(ConvertOutcome::Completed), ""},
        {result(ConvertOutcome::Cancelled), ""},
        {result(ConvertOutcome::SourceUnreadable, ENOENT), "cannot read song file a.sng: No such file or directory"},
        {result(ConvertOutcome::SourceTooShort),
         "a.sng is not a song file: it is shorter than a song header (497 bytes)"},
        {result(ConvertOutcome::DestinationUnavailable, EACCES), "cannot create b.mid: Permission denied"},
        {result(ConvertOutcome::DestinationIsSource), "refusing to write b.mid: it is the song file a.sng itself"},
        {result(ConvertOutcome::WriteFailed, ENOSPC),
         "writing b.mid failed: No space left on device; it is incomplete"},
        {result(ConvertOutcome::Completed, 0, true),
         "a.sng is damaged (track 2 ends early, at byte 600): b.mid holds what could be converted"},
    };
    for (const auto& c : cases) EXPECT_EQ(DescribeResult(c.result, "a.sng", "b.mid"), c.text);
}

} // namespace
} // namespace tembrix::test
