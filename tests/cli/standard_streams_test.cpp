// "-": a song read from standard input, a MIDI file written to standard output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "tests/cli/cli_fixture.h"
#include "tests/cli/test_disk.h"
#include "tests/support/unique_fd.h"

namespace tembrix {
namespace {

// Turns file bytes into a string so that they can be compared with Out(). Building from the
// iterator range keeps the zero bytes a MIDI file is full of, where a C string would end at the
// first one.
std::string Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Gives each test a two-song disk and the MIDI file that an ordinary conversion to a named file
// makes of its second song. The tests then reach the same song by other routes and expect the same
// bytes.
class StandardStreams : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        WriteFolderDisk(Path("disk"),
                        {{0, "First", BuildSongFile(TinySong(0))}, {1, "Second", BuildSongFile(TinySong(1))}});
        // TNB00001.SNG is the file of slot 1, so `--song Second` and `--song 1` must both end in
        // the same bytes as converting this file directly.
        song_ = Path("disk/TNB00001.SNG");
        EXPECT_EQ(Run({"convert", song_, "-o", Path("reference.mid")}), 0) << Err();
        reference_ = ReadFile(Path("reference.mid"));
    }
    // Standard input as `cat FILE |` gives it: a pipe holding the bytes, then its end.
    void PipeIn(const Bytes& bytes) {
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        // A pipe can be read once, so a test calls PipeIn again before each Run that reads
        // standard input.
        in_ = fds[0];
        // Taken over before the assertions below, which return from this helper when they fail and
        // would otherwise leave the descriptor open.
        reading_.Reset(fds[0]);
        // Closed when this function returns, before Run starts. As long as a write end stays open,
        // a reader that has taken the bytes waits for more instead of seeing the end.
        UniqueFd writing(fds[1]);
        // The bytes are written before anything reads them. A song larger than the pipe's buffer
        // would block the write below and hang the test, so it fails here instead.
        ASSERT_LT(bytes.size(), 65536u) << "more than a pipe holds without a reader";
        ASSERT_EQ(::write(writing.Get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Standard input as `< FILE` gives it.
    void RedirectIn(const std::string& path) {
        reading_.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(reading_.Valid()) << path;
        // Set after the check, so a failed open does not put an invalid descriptor in in_.
        in_ = reading_.Get();
    }

    std::string song_;
    Bytes reference_;
    // Holds the descriptor that in_ refers to, so it has to outlive the Run that reads it.
    UniqueFd reading_;
};

TEST_F(StandardStreams, StandardOutputGetsTheFileAndNothingElse) {
    const std::vector<std::vector<std::string>> commands = {
        {"convert", song_, "-o", "-"},
        {"convert", Path("disk"), "--song", "Second", "-o", "-"},
        {"convert", Path("disk"), "--song", "1", "--output", "-"},
    };
    for (const auto& command : commands) {
        // command[1] is the source, a file or a folder, and labels the row that failed.
        EXPECT_EQ(Run(command), 0) << command[1] << Err();
        EXPECT_EQ(Out(), Text(reference_)) << command[1];
        EXPECT_EQ(Err(), "");
    }
    // The option goes before the command word. It may add a line on standard error but must not
    // change a byte on standard output.
    std::vector<std::string> verbose = commands.front();
    verbose.insert(verbose.begin(), "-v");
    EXPECT_EQ(Run(verbose), 0);
    EXPECT_EQ(Out(), Text(reference_));
    EXPECT_EQ(Err(), "tembrix: wrote standard output\n") << "details stay on standard error";

    EXPECT_EQ(Run({"convert", song_, "-o", "-", "--format", "0", "--title"}), 0);
    // The length is given because the literal holds zero bytes; without it the string would end
    // after "MThd". The 14 bytes are the tag, the header length 6, format 0, one track and a
    // division of 0x60, which is 96 ticks to the quarter note.
    EXPECT_EQ(Out().substr(0, 14), std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14)) << "format 0, one track";
}

TEST_F(StandardStreams, StandardOutputIsRefusedWhereItCannotTakeTheFile) {
    // `.out = true` makes standard output count as a terminal. The refusal exits with 3, whereas
    // the contradictory options below are a usage error and exit with 2.
    EXPECT_EQ(Run({"convert", song_, "-o", "-"}, nullptr, {.out = true}), 3);
    EXPECT_EQ(Out(), "") << "no MIDI bytes on a terminal";
    EXPECT_EQ(Err(), "tembrix: error: refusing to write a MIDI file to the terminal: redirect standard output, or "
                     "name a file with -o\n");
    EXPECT_EQ(Run({"convert", Path("disk"), "--all", "-o", "-"}), 2);
    EXPECT_EQ(Err(), "tembrix: error: --all writes a file for each song into a folder: name it with -o DIR\n");
    // "-" must not have been taken for the name of a folder or file to create.
    EXPECT_FALSE(fs::exists(Path("-")));
}

TEST_F(StandardStreams, ASongPipedInConvertsAsItsFileDoes) {
    const Bytes song = ReadFile(song_);
    PipeIn(song);
    EXPECT_EQ(Run({"convert", "-", "-o", Path("piped.mid")}), 0) << Err();
    EXPECT_EQ(ReadFile(Path("piped.mid")), reference_);

    PipeIn(song);
    EXPECT_EQ(Run({"convert", "-", "-o", "-"}), 0) << Err();
    EXPECT_EQ(Out(), Text(reference_));

    ASSERT_EQ(Run({"info", song_}), 0);
    const std::string fromFile = Out();
    PipeIn(song);
    EXPECT_EQ(Run({"info", "-"}), 0) << Err();
    // The first line names the source, so it is the one line allowed to differ. From the first
    // newline on, the report must match the one made from the file.
    EXPECT_EQ(Out(), "Song file:   -" + fromFile.substr(fromFile.find('\n')));
    EXPECT_EQ(Err(), "");

    // No name to give: the file is the one without --title, and that is said.
    PipeIn(song);
    EXPECT_EQ(Run({"convert", "-", "-o", "-", "--title"}), 0);
    EXPECT_EQ(Out(), Text(reference_));
    EXPECT_EQ(Err(), "tembrix: warning: --title: standard input gives the song no name, so its first track stays "
                     "\"Setup\"\n");
}

TEST_F(StandardStreams, WhatStandardInputCannotGiveIsSaidOnce) {
    WriteFile(Path("empty"), {});
    WriteFile(Path("disk.img"), ImageDisk({{0, "First", BuildSongFile(TinySong(0))}}).Bytes());
    const struct {
        const char* name;
        std::string in; // the file standard input is redirected from; empty: none
        bool terminal;
        std::vector<std::string> args;
        std::string said;
    } rows[] = {
        {"nothing in it",
         Path("empty"),
         false,
         {"convert", "-", "-o", Path("out.mid")},
         "standard input is not a song file: it is shorter than a song header (497 bytes)"},
        // Not told to try --song or --all, which cannot read standard input either.
        {"a disk image",
         Path("disk.img"),
         false,
         {"convert", "-", "-o", Path("out.mid")},
         "standard input is a disk image, not a song"},
        {"a disk asked for",
         Path("disk.img"),
         false,
         {"convert", "-", "--song", "0", "-o", Path("out.mid")},
         "cannot open standard input: a disk is read from its folder, image or device"},
        {"a terminal",
         {},
         true,
         {"info", "-"},
         "cannot read song file standard input: it is a terminal: pipe a song into it, or name the song file"},
        {"closed",
         {},
         false,
         {"convert", "-", "-o", Path("out.mid")},
         "cannot read song file standard input: Bad file descriptor"},
        {"the song itself as the destination",
         song_,
         false,
         {"convert", "-", "-o", song_},
         "refusing to write " + song_ + ": it is the song file being read"},
    };
    // Kept to show, after the last row has named the song as its own destination, that the refusal
    // came before the file was changed.
    const Bytes song = ReadFile(song_);
    for (const auto& row : rows) {
        // Undoes the redirection of the row before. For the closed row, -1 is what produces "Bad
        // file descriptor"; the terminal row has the same -1 but another message, so the terminal
        // is noticed before anything is read.
        in_ = -1;
        if (!row.in.empty()) RedirectIn(row.in);
        EXPECT_EQ(Run(row.args, nullptr, {.in = row.terminal}), 3) << row.name;
        EXPECT_EQ(Err(), "tembrix: error: " + row.said + "\n") << row.name;
        EXPECT_EQ(Out(), "") << row.name;
    }
    // The rows that name this file share it, so one look after the loop shows that none of them
    // left an output behind.
    EXPECT_FALSE(fs::exists(Path("out.mid")));
    EXPECT_EQ(ReadFile(song_), song);
}

} // namespace
} // namespace tembrix
