// convert --all: every song into one folder, and nothing outside it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <set>

#include "conversion/native_platform.h"
#include "conversion/output_name.h"
#include "conversion/song_conversion.h"
#include "disk/ascii_case.h"
#include "disk/song_list.h"
#include "tests/cli/cli_fixture.h"
#include "tests/cli/test_disk.h"
#include "tests/support/folder_names.h"
#include "tests/support/midi_chunks.h"

namespace tembrix {
namespace {

// Converts whole disks with --all and checks the files in the output folder, the summary line on
// standard output, the messages on standard error and the exit status. The bytes to compare with
// are not stored: they come from converting the song file directly with ConvertSongFile, so each
// comparison sets two routes through the converter side by side. SetUp writes a folder disk with
// songs in slots 0, 1 and 2, which --all names "000 First.mid", "001 Second.mid" and "002
// Third.mid". The later tests put links, folders, pipes, other files or damage in the way. The
// reference files land in the test's own folder, so a test that lists that folder must do so
// before making them.
Bytes ConvertedDirectly(const std::string& song, const std::string& midi) {
    NoProgress silent;
    EXPECT_TRUE(ConvertSongFile(NativePlatform(), silent, {}, song, {midi})) << song;
    return ReadFile(midi);
}

class ConvertAll : public CliTest {
protected:
    // Each song gets its own seed, and with it its own tempo, so a song written under another's
    // name fails the comparison of bytes. The output folder is only named here, not made: tests
    // that put something in it first have to create it.
    void SetUp() override {
        CliTest::SetUp();
        songs_ = {{0, "First", BuildSongFile(TinySong(0))},
                  {1, "Second", BuildSongFile(TinySong(1))},
                  {2, "Third", BuildSongFile(TinySong(2))}};
        WriteFolderDisk(Path("disk"), songs_);
        disk_ = Path("disk");
        out_ = Path("out");
    }
    // Takes an index into songs_, which equals the slot on this disk, and does not check it. Each
    // call writes over the direct.sng and direct.mid of the call before, so the result is returned
    // as bytes and not as a path.
    Bytes Direct(std::size_t song) {
        WriteFile(Path("direct.sng"), songs_[song].bytes);
        return ConvertedDirectly(Path("direct.sng"), Path("direct.mid"));
    }

    std::vector<DiskSong> songs_;
    std::string disk_, out_;
};

TEST_F(ConvertAll, NamesThatTryToEscapeStayInsideTheFolder) {
    const std::vector<DiskSong> hostile = {
        {0, "../escape", BuildSongFile(TinySong(0))}, {1, "/etc/passwd", BuildSongFile(TinySong(1))},
        {2, "..", BuildSongFile(TinySong(2))},        {3, "a\\..\\b", BuildSongFile(TinySong(3))},
        {4, "CON", BuildSongFile(TinySong(4))},       {5, "nul.mid", BuildSongFile(TinySong(5))},
        {6, "", BuildSongFile(TinySong(6))},          {7, "Same", BuildSongFile(TinySong(7))},
        {8, "Same", BuildSongFile(TinySong(8))},      {9, "dots...  ", BuildSongFile(TinySong(9))},
    };
    WriteFolderDisk(Path("hostile"), hostile);
    const std::string out = Path("nested/out"); // made when missing
    EXPECT_EQ(Run({"convert", Path("hostile"), "--all", "-o", out}), 0) << Err();
    EXPECT_EQ(Err(), "");
    // A name is the slot in three digits, a space, the cleaned song name and ".mid". For
    // "../escape" in slot 0 the slash becomes an underscore, which gives "000 .._escape.mid". A
    // name of dots alone or an empty one becomes "Song", dots and spaces at the end are dropped,
    // and the slot keeps the two songs called "Same" apart.
    EXPECT_EQ(Names(out), (std::set<std::string>{"000 .._escape.mid", "001 _etc_passwd.mid", "002 Song.mid",
                                                 "003 a_.._b.mid", "004 CON.mid", "005 nul.mid.mid", "006 Song.mid",
                                                 "007 Same.mid", "008 Same.mid", "009 dots.mid"}));
    // This listing has to come before the direct conversion below, which adds two files of its own
    // to the folder.
    EXPECT_EQ(Names(dir_), (std::set<std::string>{"hostile", "nested", "disk"}));
    EXPECT_EQ(Names(Path("nested")), std::set<std::string>{"out"});
    WriteFile(Path("direct.sng"), hostile[4].bytes);
    EXPECT_EQ(ReadFile(out + "/004 CON.mid"), ConvertedDirectly(Path("direct.sng"), Path("direct.mid")));
    // The direct conversion does not go through Run, so Out() still holds the summary of the --all
    // run.
    EXPECT_EQ(Out(), out + ": 10 converted, 0 unchanged, 0 damaged, 0 kept, 0 failed, 0 skipped\n");
}

TEST_F(ConvertAll, TheDemoImageConvertsAsItsFolderAndItsSongFiles) {
    const std::string folder = TEMBRIX_SOURCE_DIR "/examples/demo-disk";
    EXPECT_EQ(Run({"convert", TEMBRIX_SOURCE_DIR "/examples/demo-disk.img", "--all", "-o", Path("from-image")}), 0)
        << Err();
    EXPECT_EQ(Run({"convert", folder, "--all", "-o", Path("from-folder")}), 0) << Err();
    const std::set<std::string> names = Names(Path("from-image"));
    EXPECT_EQ(names, Names(Path("from-folder")));
    EXPECT_EQ(names.size(), 5u);
    EXPECT_TRUE(names.count("010 Arp.mid"));
    for (const std::string& name : names) {
        // The slot is read back from the output name. "010 Arp.mid" gives "010", which stoi reads
        // in base ten as 10 in spite of the leading zero.
        const int slot = std::stoi(name.substr(0, name.find(' ')));
        // Song files number their slots in hexadecimal, so slot 10 is tnb0000a.sng. The demo
        // folder stores the names in upper case, which matters where the file system tells the
        // cases apart.
        const std::string song = folder + "/" + AsciiUpper(SongFileName(slot));
        const Bytes direct = ConvertedDirectly(song, Path("direct.mid"));
        EXPECT_EQ(ReadFile(Path("from-image") + "/" + name), direct) << name;
        EXPECT_EQ(ReadFile(Path("from-folder") + "/" + name), direct) << name;
    }
}

TEST_F(ConvertAll, AnImageMadeByTheFatToolsWithLowerCaseNamesListsAndConverts) {
    if (std::string(TEMBRIX_MKFS_FAT).empty() || std::string(TEMBRIX_MCOPY).empty())
        GTEST_SKIP() << "mkfs.fat or mcopy is not installed";
    const std::string image = Path("tools.img");
    // The -C option makes the image file itself, with a size given in blocks of 1024 bytes, so 720
    // makes a 720 KiB disk. The quotes keep a temporary path with spaces in one piece for the
    // shell.
    const std::string make = std::string(TEMBRIX_MKFS_FAT) + " -C -F 12 '" + image + "' 720 >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    for (const auto& entry : fs::directory_iterator(disk_)) {
        // The "::" stands for the image's root directory in mcopy. The names are handed over in
        // lower case on purpose, while the folder holds them in upper case.
        const std::string copy = std::string(TEMBRIX_MCOPY) + " -i '" + image + "' '" + entry.path().string() +
                                 "' ::" + AsciiLower(entry.path().filename().string());
        ASSERT_EQ(std::system(copy.c_str()), 0) << copy;
    }
    EXPECT_EQ(Run({"list", image}), 0) << Err();
    EXPECT_EQ(Out(), "0\tFirst\ttnb00000.sng\n1\tSecond\ttnb00001.sng\n2\tThird\ttnb00002.sng\n");
    EXPECT_EQ(Run({"convert", image, "--all", "-o", out_}), 0) << Err();
    for (std::size_t i = 0; i < songs_.size(); ++i)
        EXPECT_EQ(ReadFile(out_ + "/" + SafeOutputName(songs_[i].slotIndex, songs_[i].name)), Direct(i)) << i;
}

TEST_F(ConvertAll, AFileThatDiffersStaysUnlessForced) {
    fs::create_directories(out_);
    // This is a complete MIDI file with other music in it. An incomplete one would be taken for
    // the rest of a run cut short and replaced without --force.
    WriteFile(out_ + "/001 Second.mid", AnotherMidiFile());
    // A file that is kept makes the status 1, although nothing failed and the other two songs were
    // converted.
    EXPECT_EQ(Run({"convert", disk_, "--all", "-o", out_}), 1);
    EXPECT_EQ(ReadFile(out_ + "/001 Second.mid"), AnotherMidiFile());
    EXPECT_TRUE(Contains(Err(), out_ + "/001 Second.mid differs from this conversion; --force replaces it")) << Err();
    EXPECT_EQ(ErrLines(), 1) << Err();
    EXPECT_EQ(ReadFile(out_ + "/002 Third.mid"), Direct(2)) << "the others still convert";
    EXPECT_EQ(Out(), out_ + ": 2 converted, 0 unchanged, 0 damaged, 1 kept, 0 failed, 0 skipped\n");

    EXPECT_EQ(Run({"convert", disk_, "--all", "-o", out_, "--force"}), 0) << Err();
    EXPECT_EQ(ReadFile(out_ + "/001 Second.mid"), Direct(1));
    // Even with --force the two files that already match count as unchanged, and just the one that
    // differs is written.
    EXPECT_EQ(Out(), out_ + ": 1 converted, 2 unchanged, 0 damaged, 0 kept, 0 failed, 0 skipped\n");
}

TEST_F(ConvertAll, WhatARunCutShortLeftIsReplacedAndSaidSo) {
    fs::create_directories(out_);
    WriteFile(out_ + "/000 First.mid", {});
    Bytes cut = Direct(1);
    // Half of the true conversion: the bytes that are there are right, so the cut has to be
    // noticed from the file's structure.
    cut.resize(cut.size() / 2);
    WriteFile(out_ + "/001 Second.mid", cut);
    EXPECT_EQ(Run({"convert", disk_, "--all", "-o", out_}), 0) << Err();
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(ReadFile(out_ + "/" + SafeOutputName(songs_[i].slotIndex, songs_[i].name)), Direct(i)) << i;
    EXPECT_EQ(Err(),
              "tembrix: warning: " + out_ +
                  "/000 First.mid was not a complete MIDI file, as a run cut short leaves one; it is replaced\n"
                  "tembrix: warning: " +
                  out_ +
                  "/001 Second.mid was not a complete MIDI file, as a run cut short leaves one; it is replaced\n");
    // A replaced leftover counts as converted, so the sum is 3, and the status above stays 0 with
    // a warning for each.
    EXPECT_EQ(Out(), out_ + ": 3 converted, 0 unchanged, 0 damaged, 0 kept, 0 failed, 0 skipped\n");
}

TEST_F(ConvertAll, APlantedLinkIsNeverFollowed) {
    fs::create_directories(out_);
    WriteFile(Path("victim"), {'m', 'i', 'n', 'e'});
    // Three things in the way of the three songs: a link to a file that exists, a link to nothing,
    // and a folder.
    fs::create_symlink(Path("victim"), out_ + "/000 First.mid");
    fs::create_symlink(Path("would-be-new"), out_ + "/001 Second.mid"); // dangling
    fs::create_directory(out_ + "/002 Third.mid");

    EXPECT_EQ(Run({"convert", disk_, "--all", "-o", out_}), 1);
    EXPECT_EQ(ReadFile(Path("victim")), (Bytes{'m', 'i', 'n', 'e'}));
    // A write through the dangling link would create its target, and that is what this check would
    // see.
    EXPECT_FALSE(fs::exists(Path("would-be-new")));
    EXPECT_TRUE(fs::is_symlink(out_ + "/000 First.mid"));
    // Links and folders count as failed. "Kept" is for a regular file that differs.
    EXPECT_EQ(Out(), out_ + ": 0 converted, 0 unchanged, 0 damaged, 0 kept, 3 failed, 0 skipped\n");

    EXPECT_EQ(Run({"convert", disk_, "--all", "-o", out_, "--force"}), 1);
    EXPECT_EQ(ReadFile(Path("victim")), (Bytes{'m', 'i', 'n', 'e'}));
    EXPECT_FALSE(fs::exists(Path("would-be-new")));
    // With --force the link itself gives way to a regular file. Its target stays as it was, which
    // the checks on the victim and the missing file above show.
    EXPECT_FALSE(fs::is_symlink(out_ + "/000 First.mid"));
    EXPECT_EQ(ReadFile(out_ + "/000 First.mid"), Direct(0));
    EXPECT_EQ(ReadFile(out_ + "/001 Second.mid"), Direct(1));
    EXPECT_TRUE(fs::is_directory(out_ + "/002 Third.mid"));
    EXPECT_TRUE(Contains(Err(), out_ + "/002 Third.mid is a folder\n")) << Err();
    EXPECT_EQ(Out(), out_ + ": 2 converted, 0 unchanged, 0 damaged, 0 kept, 1 failed, 0 skipped\n");
}

// --force is offered only where it would help: over a file, never over a
// folder or a pipe, which it leaves as they are.
TEST_F(ConvertAll, WhatIsInTheWayIsNamedAndForceOfferedOnlyWhereItHelps) {
    // Each row puts one thing where the second song's file belongs. The message is the same with
    // and without --force for what cannot be replaced, so "said" serves both runs.
    const struct {
        const char* name;
        std::function<void(const std::string&)> put;
        const char* said; // after the file's name
        bool forceReplaces;
    } rows[] = {
        {"a folder", [](const std::string& path) { fs::create_directory(path); }, " is a folder", false},
        {"a named pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         " is a named pipe", false},
        {"a file that differs", [](const std::string& path) { WriteFile(path, AnotherMidiFile()); },
         " differs from this conversion; --force replaces it", true},
        {"a link", [this](const std::string& path) { fs::create_symlink(Path("elsewhere"), path); },
         " already exists; --force replaces it", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row has a folder of its own, so what one row leaves behind cannot change the next.
        const std::string out = Path(std::string("out ") + row.name);
        const std::string file = out + "/001 Second.mid";
        fs::create_directories(out);
        row.put(file);
        EXPECT_EQ(Run({"convert", disk_, "--all", "-o", out}), 1);
        // The whole of standard error is compared, so the other two songs must convert without a
        // word.
        EXPECT_EQ(Err(), "tembrix: error: " + file + row.said + "\n");
        // The first run already wrote the other two songs, so the status depends on this one file
        // alone.
        EXPECT_EQ(Run({"convert", disk_, "--all", "-o", out, "--force"}), row.forceReplaces ? 0 : 1);
        if (row.forceReplaces) {
            EXPECT_EQ(Err(), "");
            EXPECT_EQ(ReadFile(file), Direct(1));
        } else {
            EXPECT_EQ(Err(), "tembrix: error: " + file + row.said + "\n");
            // symlink_status does not follow links, so this looks at the thing itself and shows
            // that no file has taken its place.
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file)));
        }
    }
    // The link row points here. Replacing the link must not create what it points to.
    EXPECT_FALSE(fs::exists(Path("elsewhere")));
}

TEST_F(ConvertAll, CountsDamagedAndFailedSongsAndGoesOn) {
    std::vector<std::uint32_t> clusters;
    FatImageBuilder image = ImageDisk(songs_, &clusters);
    // The marker spoils the second 512 bytes of the first song's cluster and leaves its beginning
    // readable. The song is therefore damaged but still converts.
    image.WriteAt(image.ClusterOffset(clusters[0]) + 512, BadSectorMarker(512));
    image.WriteAt(image.ClusterOffset(clusters[1]), {'G', 'O', 'N', 'E'}); // renamed away below
    // The entry of slot 1's file no longer matches its name.
    Bytes bytes = image.Bytes();
    for (std::size_t at = 0; at + 12 < bytes.size(); ++at)
        if (std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + 11)) == "TNB00001SNG") {
            // A FAT directory entry stores the name as eight characters and three, without the
            // dot, so "TNB00001SNG" is what to look for. Changing its first letter hides the file,
            // while the disk's own song list still names slot 1, so the song can be reported as
            // unreadable by name.
            bytes[at] = 'X';
            break;
        }
    WriteFile(Path("disk.img"), bytes);
    EXPECT_EQ(Run({"convert", Path("disk.img"), "--all", "-o", out_}), 1);
    EXPECT_EQ(Out(), out_ + ": 1 converted, 0 unchanged, 1 damaged, 0 kept, 1 failed, 0 skipped\n");
    EXPECT_TRUE(Contains(Err(), "warning: " + Path("disk.img") + " slot 0 \"First\" (tnb00000.sng) is damaged"))
        << Err();
    EXPECT_TRUE(Contains(Err(), "error: cannot read " + Path("disk.img") + " slot 1 \"Second\"")) << Err();
    EXPECT_EQ(ErrLines(), 2) << Err();
    // The damaged song still gets its file. The one that could not be read leaves none.
    EXPECT_EQ(Names(out_), (std::set<std::string>{"000 First.mid", "002 Third.mid"}));
}

TEST_F(ConvertAll, CtrlCDiscardsTheSongBeingConvertedAndSaysWhatIsLeft) {
    // The signal comes in the second conversion: the first song is finished, the second is
    // discarded and the third never begins, which makes the 2 skipped.
    InterruptingProgress interrupting(2);
    EXPECT_EQ(Run({"convert", disk_, "--all", "-o", out_}, &interrupting), 130);
    EXPECT_EQ(Err(), "tembrix: error: interrupted: 2 songs not converted; the same command again finishes the job\n");
    ClearInterrupt(); // left set for whoever runs next, as after any Ctrl-C
    EXPECT_EQ(Names(out_), std::set<std::string>{"000 First.mid"}) << "nothing incomplete, nothing temporary";
    EXPECT_EQ(ReadFile(out_ + "/000 First.mid"), Direct(0));
    EXPECT_EQ(Out(), out_ + ": 1 converted, 0 unchanged, 0 damaged, 0 kept, 0 failed, 2 skipped, interrupted\n");
}

TEST_F(ConvertAll, QuietVerboseAndProgressOnlyOnATerminal) {
    // Both streams count as terminals here, so it is --quiet that silences the summary and the
    // progress.
    EXPECT_EQ(Run({"--quiet", "convert", disk_, "--all", "-o", out_, "--force"}, nullptr, {true, true}), 0);
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(Err(), "");

    // With one of the three files gone, the next run has both kinds of detail to tell: one file
    // written and two unchanged.
    fs::remove(out_ + "/001 Second.mid");
    EXPECT_EQ(Run({"convert", disk_, "--all", "-o", out_, "--verbose"}), 0);
    EXPECT_EQ(Out(), out_ + ": 1 converted, 2 unchanged, 0 damaged, 0 kept, 0 failed, 0 skipped\n");
    EXPECT_EQ(Err(), "tembrix: unchanged " + out_ + "/000 First.mid\ntembrix: wrote " + out_ +
                         "/001 Second.mid\ntembrix: unchanged " + out_ + "/002 Third.mid\n")
        << "details on standard error, as in every command, and no progress where nobody watches";

    EXPECT_EQ(Run({"convert", disk_, "--all", "-o", out_, "--force"}, nullptr, {.err = true}), 0);
    const std::string err = Err();
    EXPECT_TRUE(Contains(err, "[1/3] 000 First.mid")) << err;
    EXPECT_TRUE(Contains(err, "[3/3] 002 Third.mid")) << err;
    // Cleared at the end: the last thing written blanks the line and returns.
    const std::string blank = "\r" + std::string(std::string("[3/3] 002 Third.mid").size(), ' ') + "\r";
    // The last progress text is 19 characters long, so the ending is 21: a return, 19 spaces and a
    // return.
    EXPECT_EQ(err.substr(err.size() - blank.size()), blank);
    // Progress rewrites one line with carriage returns, so not one newline may appear.
    EXPECT_EQ(err.find('\n'), std::string::npos);

    // Asking for less and more at once is a usage error.
    EXPECT_EQ(Run({"-q", "-v", "list", disk_}), 2);
}

TEST_F(ConvertAll, ColourOnlyOnATerminalAndNeverWithNoColor) {
    fs::create_directories(out_);
    // A file that differs makes each run below print an error, which gives the colour something to
    // show on.
    WriteFile(out_ + "/000 First.mid", AnotherMidiFile());
    const std::vector<std::string> args = {"convert", disk_, "--all", "-o", out_};
    Run(args, nullptr, {.err = true});
    EXPECT_TRUE(Contains(Err(), "\033[31merror:\033[0m")) << Err();
    Run(args);
    EXPECT_FALSE(Contains(Err(), "\033[")) << Err();
    // The tool looks up its environment in this map, so the setting reaches it without changing
    // the test process.
    environment_["NO_COLOR"] = "1";
    Run(args, nullptr, {.err = true});
    EXPECT_TRUE(Contains(Err(), "error:")) << Err();
    EXPECT_FALSE(Contains(Err(), "\033[3")) << Err();
}

} // namespace
} // namespace tembrix
