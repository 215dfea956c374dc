// The song file form of convert: silence on success, refusals, Ctrl-C.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/cli/cli_fixture.h"
#include "tests/cli/test_disk.h"
#include "tools/song_writer.h"

namespace tembrix {
namespace {

// Runs the tool in-process on one small song file and checks three things: the exit status, the
// text on both output streams, and what is left in the folder. SetUp writes a valid song before
// each test; a test that needs a broken or foreign file writes over that one or puts another
// beside it. Run empties the captured text before it starts the tool, so Out() and Err() tell of
// the latest run and have to be read before the next. The statuses expected here are 0 for a
// conversion, even of a damaged song, 1 for a failed write, 2 for wrong usage, 3 for a file that
// cannot be used and 130 after Ctrl-C.
SongSpec SmallSong() {
    SongSpec song;
    song.measures = {{0xF4, 0, 4}};
    song.tracks[0] = {NoteRecord(0, 0, 60, 100, 96), NoteRecord(96, 0, 62, 100, 96), EndRecord()};
    return song;
}

class Cli : public CliTest {
protected:
    // The song exists when a test begins, but out_ is just a path. The tests that check that
    // nothing was written rely on no file being there yet.
    void SetUp() override {
        CliTest::SetUp();
        song_ = Path("tnb00000.sng");
        out_ = Path("out.mid");
        WriteFile(song_, BuildSongFile(SmallSong()));
    }

    // One line, naming `name`.
    void ExpectOneLineNaming(const std::string& name) const {
        EXPECT_TRUE(Contains(Err(), name)) << Err();
        // ErrLines counts newline characters, so this also asks that the message ends its line: a
        // message without a newline would count as 0.
        EXPECT_EQ(ErrLines(), 1) << Err();
    }

    std::string song_, out_;
};

TEST_F(Cli, ConvertsSilently) {
    EXPECT_EQ(Run({"convert", song_, "-o", out_}), 0);
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(Err(), "");
    const Bytes midi = ReadFile(out_);
    // A MIDI header chunk takes 14 bytes: a tag of 4, a length of 4 and 6 of data. This has to be
    // an ASSERT, because the next check reads the first four bytes.
    ASSERT_GE(midi.size(), 14u);
    EXPECT_EQ(std::string(midi.begin(), midi.begin() + 4), "MThd");
}

TEST_F(Cli, RefusesAShortFileAndWritesNothing) {
    Bytes song = BuildSongFile(SmallSong());
    song.resize(100);
    WriteFile(song_, song);
    EXPECT_EQ(Run({"convert", song_, "-o", out_}), 3);
    ExpectOneLineNaming(song_);
    EXPECT_FALSE(fs::exists(out_));

    // The same refusal with a file already at the destination: its three bytes must survive, so
    // the song has to be judged before the destination is emptied.
    WriteFile(out_, {1, 2, 3});
    EXPECT_EQ(Run({"convert", song_, "-o", out_}), 3);
    EXPECT_EQ(ReadFile(out_), (Bytes{1, 2, 3}));
}

TEST_F(Cli, NamesTheCauseWhenTheSongOrDestinationCannotBeUsed) {
    const std::string missing = (dir_ / "missing.sng").string();
    EXPECT_EQ(Run({"convert", missing, "-o", out_}), 3);
    ExpectOneLineNaming(missing);
    // This is the system's own text for ENOENT, so the cause is passed on and not just the path.
    EXPECT_NE(Err().find("No such file or directory"), std::string::npos);

    // A single song does not get its missing folder made, unlike the output folder of --all.
    const std::string nowhere = (dir_ / "no folder" / "out.mid").string();
    EXPECT_EQ(Run({"convert", song_, "-o", nowhere}), 3);
    ExpectOneLineNaming(nowhere);

    // With the song as its own destination the refusal must leave it whole. Building the same spec
    // again gives the bytes to compare with.
    EXPECT_EQ(Run({"convert", song_, "-o", song_}), 3);
    EXPECT_EQ(ReadFile(song_), BuildSongFile(SmallSong()));
}

TEST_F(Cli, RefusesWhatIsPlainlyNotASongAndWritesNothing) {
    Bytes picture = BuildSongFile(SmallSong()); // a song but for its first bytes
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The eight bytes of the PNG signature replace the song's first eight and the rest stays a
    // song, so the signature alone must bring the refusal.
    std::copy(png.begin(), png.end(), picture.begin());
    const std::string picturePath = Path("x.png");
    const std::string directoryPath = Path("MC500DIR.TNB");
    WriteFile(picturePath, picture);
    // The content is a valid song here, so it is the file's name that has to give it away.
    WriteFile(directoryPath, BuildSongFile(SmallSong()));
    Bytes image = ImageDisk({{0, "Song", BuildSongFile(SmallSong())}}).Bytes();
    image.resize(512); // no FAT left: it does not open as a disk, so it is taken for a song
    const std::string imagePath = Path("disk.img");
    WriteFile(imagePath, image);
    const struct {
        std::string file;
        std::string said;
    } cases[] = {
        {picturePath, picturePath + " is a PNG picture, not a song"},
        {directoryPath, directoryPath + " is the disk's directory file, not a song: convert the disk with --all"},
        {imagePath, imagePath + " is a disk image, not a song: convert it with --song SLOT or --all"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run({"convert", c.file, "-o", out_}), 3);
        EXPECT_EQ(Err(), "tembrix: error: " + c.said + "\n");
        EXPECT_EQ(Run({"info", c.file}), 3);
        EXPECT_EQ(Err(), "tembrix: error: " + c.said + "\n");
        EXPECT_EQ(Out(), "");
    }
    std::vector<std::string> left;
    // A directory iterator gives its entries in no set order, hence the sort. In byte order upper
    // case comes before lower case, which puts MC500DIR.TNB first.
    for (const auto& entry : fs::directory_iterator(dir_)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"MC500DIR.TNB", "disk.img", "tnb00000.sng", "x.png"}))
        << "no MIDI or temporary file";
}

TEST_F(Cli, AWriteFailureExitsOne) {
    // On Linux this device can be opened but fails each write for lack of space. That is why
    // status 1 is expected, and not the 3 of a destination that cannot be opened.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    EXPECT_EQ(Run({"convert", song_, "-o", "/dev/full"}), 1);
    ExpectOneLineNaming("/dev/full");
}

TEST_F(Cli, ADamagedSongConvertsWithAWarning) {
    SongSpec song = SmallSong();
    song.tracks[0].pop_back();
    song.trackPlacements[0].length = 60; // past the end of the file
    WriteFile(song_, BuildSongFile(song));
    EXPECT_EQ(Run({"convert", song_, "-o", out_}), 0);
    ExpectOneLineNaming(song_);
    EXPECT_NE(Err().find("warning"), std::string::npos) << Err();
    EXPECT_TRUE(fs::exists(out_));
    // More than 14 bytes means that something follows the header chunk.
    EXPECT_GT(fs::file_size(out_), 14u);
}

TEST_F(Cli, UsageErrorsExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"convert"},
        {"convert", song_},
        {"convert", song_, "-o"},
        {"convert", song_, "-o", out_, "--frobnicate"},
        {"transmogrify"},
        {"convert", dir_.string(), "-o", out_}, // a folder is a disk, not a song file
        {"convert", song_, song_, "-o", out_},  // several inputs only with --all
        {"convert", dir_.string(), "--all", "-o", out_, "--report", Path("report.txt")},
        {"convert", dir_.string(), "--all", "-o", out_, "-j", "0"},
        {"convert", song_, "-o", out_, "--dry-run"},
        {"convert", song_, "-o", out_, "--report", Path("report.json")},
    };
    // Run puts the program's name in front, so the empty case is the bare command.
    for (const auto& args : cases) {
        EXPECT_EQ(Run(args), 2) << testing::PrintToString(args);
        EXPECT_NE(Err(), "") << testing::PrintToString(args);
    }
    // One check after the loop covers each case: out_ would exist as a file after a plain convert
    // and as a folder after --all.
    EXPECT_FALSE(fs::exists(out_));
}

TEST_F(Cli, HelpAndVersion) {
    EXPECT_EQ(Run({"--help"}), 0);
    for (const char* part : {"list DISK", "convert DISK... --all -o DIR", "info SONGFILE", "--quiet", "--verbose",
                             "NO_COLOR", "Exit status:"})
        EXPECT_TRUE(Contains(Out(), part)) << part;
    // The newline and two spaces tie the number to the start of its line. Without them "0 " would
    // also be found inside "130 ".
    for (const char* status : {"0 ", "1 ", "2 ", "3 ", "130 ", "143 "})
        EXPECT_TRUE(Contains(Out(), std::string("\n  ") + status)) << "exit status " << status;
    EXPECT_EQ(Run({"convert", "--help"}), 0);
    EXPECT_NE(Out().find("--output"), std::string::npos) << Out();
    EXPECT_EQ(Run({"--version"}), 0);
    // The version is joined to the texts around it by the compiler, so the macro has to be a
    // string literal.
    EXPECT_EQ(Out(), "tembrix " TEMBRIX_VERSION "\n");
}

TEST_F(Cli, CtrlCStopsTheConversionAndSaysTheOutputIsIncomplete) {
    InterruptingProgress interrupting;
    // SIGINT is raised from within the conversion, so the tool's handler must be in place by then,
    // or the signal would end the test process.
    EXPECT_EQ(Run({"convert", song_, "-o", out_}, &interrupting), 130);
    ExpectOneLineNaming(out_);
    EXPECT_NE(Err().find("incomplete"), std::string::npos) << Err();
    // The unfinished file stays for a single song, whereas --all discards it.
    EXPECT_TRUE(fs::exists(out_));

    // The handler is gone again once the command is over.
    struct sigaction current {};
    ::sigaction(SIGINT, nullptr, &current);
    // The call above passes no new action, so it reads the current one without changing it.
    EXPECT_EQ(current.sa_handler, SIG_DFL);
    // And the next conversion starts afresh.
    EXPECT_EQ(Run({"convert", song_, "-o", out_}), 0);
}

} // namespace
} // namespace tembrix
