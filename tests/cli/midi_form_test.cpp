// --format and --title on every command that writes or describes a MIDI file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/byte_sink.h"
#include "engine/byte_source.h"
#include "engine/convert.h"
#include "tests/cli/cli_fixture.h"
#include "tests/cli/test_disk.h"

namespace tembrix {
namespace {

// Tracks 1 and 2 on channel 1, through ports 0 and 1.
Bytes ClashSong() {
    // Both tracks end up on channel 1 but leave through different ports, which format 1 can keep
    // apart and format 0 cannot, so this is the one song of the disk that draws the port warning.
    SongSpec song = TinySong(5);
    song.trackOutputs = {0x90, 0xA0};
    song.tracks[1] = {NoteRecord(12, 0, 64, 100, 24), EndRecord()};
    return BuildSongFile(song);
}

// The tests pick songs by position, so kSongs[0] is slot 3 and kSongs[3] is slot 6; an entry added
// or moved shifts their expectations, and the test of --all also counts four songs. The names are
// the edge cases: sixteen characters, bytes outside ASCII, and none, for which tnb00006 serves as
// the title.
const std::vector<DiskSong> kSongs = {
    {3, "Sixteen Chars!!!", BuildSongFile(TinySong(3))},
    {4, "Caf\xE9 \xFF", BuildSongFile(TinySong(4))},
    {5, "Clash", ClashSong()},
    {6, "", BuildSongFile(TinySong(6))},
};

// What the engine writes for `song` in `form`, named `title`.
Bytes Engine(const Bytes& song, const MidiForm& form, std::string_view title) {
    // Converts in memory through the engine, so the tests compare the command's file with the
    // engine's own bytes: they check that the options and the title reach the engine, not whether
    // the MIDI itself is right.
    NoProgress silent;
    MemoryByteSource source(song);
    MemoryByteSink sink;
    EXPECT_TRUE(ConvertSong(silent, {}, source, song.size(), sink, form, title));
    return sink.Bytes();
}

const std::string kClash = "format 0 cannot keep Track 1 (port 0) and Track 2 (port 1) apart: both play on channel 1";

class MidiForms : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        disk_ = Path("disk");
        WriteFolderDisk(disk_, kSongs);
    }
    std::string disk_;
};

TEST_F(MidiForms, ConvertWritesTheFormAskedForNamedAfterTheSong) {
    WriteFile(Path("tnb00003.sng"), kSongs[0].bytes);
    // The form's first flag is format 0 and its second is the title, as the rows show; {} is what
    // --format 1 gives. Format 0 expects the song's name even without --title, while plain format
    // 1 expects none. The song reference binds to kSongs, which outlives the table.
    const struct {
        std::vector<std::string> args;
        const Bytes& song;
        MidiForm form;
        std::string title;
    } cases[] = {
        {{disk_, "--song", "3", "--title"}, kSongs[0].bytes, {false, true}, "Sixteen Chars!!!"},
        {{disk_, "--song", "4", "--title", "--format", "0"}, kSongs[1].bytes, {true, true}, "Caf\xE9 \xFF"},
        {{disk_, "--song", "4", "--format", "0"}, kSongs[1].bytes, {true, false}, "Caf\xE9 \xFF"},
        {{disk_, "--song", "6", "--format", "0"}, kSongs[3].bytes, {true, false}, "tnb00006"}, // no name on the disk
        {{disk_, "--song", "3", "--format", "1"}, kSongs[0].bytes, {}, ""},
        {{Path("tnb00003.sng"), "--title"}, kSongs[0].bytes, {false, true}, "tnb00003"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"convert", "-o", Path("out.mid")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // args[3] is the source, after convert, -o and the output path. Every case writes the same
        // out.mid, so each but the first also replaces a file already there.
        SCOPED_TRACE(args[3] + " " + args.back());
        EXPECT_EQ(Run(args), 0) << Err();
        EXPECT_EQ(Err(), "");
        EXPECT_EQ(ReadFile(Path("out.mid")), Engine(c.song, c.form, c.title));
    }
}

TEST_F(MidiForms, APortClashInFormatZeroIsAWarningAndTheFileIsWritten) {
    EXPECT_EQ(Run({"convert", disk_, "--song", "Clash", "--format", "0", "-o", Path("clash.mid")}), 0);
    EXPECT_EQ(Err(), "tembrix: warning: " + disk_ + " slot 5 \"Clash\" (tnb00005.sng): " + kClash + "\n");
    EXPECT_EQ(ReadFile(Path("clash.mid")), Engine(kSongs[2].bytes, {true, false}, "Clash"));
    EXPECT_EQ(Run({"convert", disk_, "--song", "Clash", "--title", "-o", Path("clash.mid")}), 0);
    EXPECT_EQ(Err(), "") << "format 1 keeps the ports apart";
}

TEST_F(MidiForms, ConvertAllTakesThemToo) {
    EXPECT_EQ(Run({"convert", disk_, "--all", "--format", "0", "--title", "-o", Path("out")}), 0);
    EXPECT_EQ(Err(), "tembrix: warning: " + disk_ + " slot 5 \"Clash\" (tnb00005.sng): " + kClash + "\n");
    EXPECT_EQ(Out(), Path("out") + ": 4 converted, 0 unchanged, 0 damaged, 0 kept, 0 failed, 0 skipped\n")
        << "a warning is no damage";
    // Runs parallel to kSongs. File name and title part ways where a name is awkward: the bytes E9
    // and FF each become an underscore in the file name but stay as they are in the title, and the
    // nameless song is filed as Song yet titled tnb00006.
    const std::pair<std::string, std::string> files[] = {{"003 Sixteen Chars!!!.mid", "Sixteen Chars!!!"},
                                                         {"004 Caf_ _.mid", "Caf\xE9 \xFF"},
                                                         {"005 Clash.mid", "Clash"},
                                                         {"006 Song.mid", "tnb00006"}};
    for (std::size_t i = 0; i < kSongs.size(); ++i)
        EXPECT_EQ(ReadFile(Path("out") + "/" + files[i].first), Engine(kSongs[i].bytes, {true, true}, files[i].second))
            << files[i].first;
}

TEST_F(MidiForms, InfoSaysWhichFormatTheFileWouldHave) {
    EXPECT_EQ(Run({"info", disk_, "--song", "4"}), 0) << Err();
    EXPECT_TRUE(Contains(Out(), "\nMIDI file:   format 1, 9 tracks\n")) << Out();

    EXPECT_EQ(Run({"info", disk_, "--song", "4", "--format", "0"}), 0) << Err();
    EXPECT_TRUE(Contains(Out(), "\nMIDI file:   format 0, 1 track\n")) << Out();
    // Format 0 folds the song into one row under the song's name, with a dash for the port. Bytes
    // outside ASCII are shown as escapes, so the six bytes of this name take twelve columns.
    EXPECT_TRUE(Contains(Out(), "Tracks:\n  TRACK          PORT  EVENTS  NOTES\n"
                                "  Caf\\xE9 \\xFF      -       5      2\nDamage:"))
        << Out();

    EXPECT_EQ(Run({"info", disk_, "--song", "5", "--format", "0", "--json"}), 0);
    EXPECT_EQ(Err(), "tembrix: warning: " + disk_ + " slot 5 \"Clash\" (tnb00005.sng): " + kClash + "\n");
    const nlohmann::json info = nlohmann::json::parse(Out());
    EXPECT_EQ(info["format"], 0);
    ASSERT_EQ(info["tracks"].size(), 1u);
    EXPECT_EQ(info["tracks"][0]["name"], "Clash");

    // A long name widens the column, so the rest stay in line.
    EXPECT_EQ(Run({"info", disk_, "--song", "3", "--title"}), 0) << Err();
    EXPECT_TRUE(Contains(Out(), "Tracks:\n  TRACK              PORT  EVENTS  NOTES\n"
                                "  Sixteen Chars!!!      -       0      0\n"
                                "  Track 1               0       5      2\n"))
        << Out();
}

TEST_F(MidiForms, AFormatOtherThanZeroOrOneIsAUsageError) {
    EXPECT_EQ(Run({"convert", disk_, "--song", "3", "--format", "2", "-o", Path("out.mid")}), 2);
    EXPECT_TRUE(Contains(Err(), "--format")) << Err();
    EXPECT_EQ(Run({"info", disk_, "--song", "3", "--format", "zero"}), 2);
    // Neither option means anything for a whole disk, so even --format=1, which is the default, is
    // refused without --song.
    for (const char* form : {"--title", "--format=0", "--format=1"}) {
        EXPECT_EQ(Run({"info", disk_, form}), 2) << form;
        EXPECT_EQ(Out(), "") << form;
        EXPECT_EQ(Err(), "tembrix: error: --format and --title describe one song's MIDI file: name it with --song "
                         "SLOT|NAME\n");
    }
    EXPECT_FALSE(fs::exists(Path("out.mid")));
}

} // namespace
} // namespace tembrix
