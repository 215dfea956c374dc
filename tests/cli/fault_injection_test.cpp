// Destinations that fail: each gives one line naming the file and the
// system's reason, a non-zero exit, and destroys no file when the conversion
// could not start.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <set>

#include "tests/cli/cli_fixture.h"
#include "tests/cli/test_disk.h"
#include "tests/sound/sound_songs.h"
#include "tests/support/folder_names.h"

namespace tembrix {
namespace {

// What one child run reported. An exitCode of -1 means no usable report came back, and 250 means
// the limit could not be applied, so the tool never ran; other values are the result of RunCli
// itself.
struct ChildRun {
    int exitCode = -1;
    std::string err;
};

// Runs the tool in a forked child, after `limit` narrows what the child may
// do (a file-size limit, another user): the test process keeps its rights.
ChildRun RunInChild(const std::vector<std::string>& args, const std::function<bool()>& limit) {
    // Carries the child's report back to the parent: the child writes to pipeFds[1] and the parent
    // reads from pipeFds[0].
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        // These pointers borrow from the strings in args, which stay alive for the whole call to
        // RunCli.
        std::vector<const char*> argv = {"tembrix"};
        for (const std::string& a : args) argv.push_back(a.c_str());
        std::ostringstream out, err;
        // The limit is applied after the fork, so it binds the child alone. RunCli is called
        // directly, with string streams catching its output.
        const int code = limit() ? RunCli(static_cast<int>(argv.size()), argv.data(), out, err) : 250;
        // The tool's code travels in the text, as in "3\ntembrix: error: ...\n", because the
        // process status only tells whether the report was sent. A file-size limit does not get in
        // the way here: it applies to files, not to pipes.
        const std::string text = std::to_string(code) + "\n" + err.str();
        // Leaving through _exit skips the exit handlers and stdio buffers copied from the test
        // process, which would otherwise run or be flushed a second time.
        if (::write(pipeFds[1], text.data(), text.size()) < 0) ::_exit(1);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[512];
    // Reads until end of file, which comes only once every write end is closed, the parent's own
    // copy included. This has to precede waitpid: a child with more text than the pipe holds would
    // block in write and never exit.
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::size_t newline = text.find('\n');
    // A child killed by a signal, one that could not write, or a report without a newline all give
    // the default ChildRun, whose -1 fails the callers' checks.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || newline == std::string::npos) return {};
    // The first newline splits the report: "1\nwriting failed\n" gives the code 1 and the text
    // "writing failed\n", with later newlines kept for counting.
    return {std::stoi(text.substr(0, newline)), text.substr(newline + 1)};
}

// Gives up root for the user nobody, for whom permissions count.
bool BecomeNobody() {
    const passwd* nobody = ::getpwnam("nobody");
    // The order matters: once the user id is dropped, the process may no longer change its groups.
    // Setting the real, effective and saved ids together leaves no root id to return to. Any
    // failing step gives false, which RunInChild reports as 250.
    return nobody != nullptr && ::setgroups(0, nullptr) == 0 &&
           ::setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) == 0 &&
           ::setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) == 0;
}

// Gives each test a fresh song to convert and a shared check for the shape of an error. The tests
// use Run inside the test process where the destination itself fails, and RunInChild where the
// process has to be restricted first.
class DestinationFaults : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        song_ = Path("tnb00000.sng");
        WriteFile(song_, BuildSongFile(TinySong(0)));
        // The child may run as nobody: it must still reach and read the song.
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    // Both texts may stand anywhere in err, but there must be exactly one newline, so a second
    // message fails the check even when the first is right.
    void ExpectOneLine(const std::string& err, const std::string& file, const std::string& reason) {
        EXPECT_TRUE(Contains(err, file)) << err;
        EXPECT_TRUE(Contains(err, reason)) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }

    std::string song_;
};

TEST_F(DestinationFaults, WhereTheConversionCannotStart) {
    fs::create_directories(dir_ / "a folder");
    // The link has another name than the song but leads to the same file, so comparing the two
    // paths as text would miss that writing here overwrites the source.
    fs::create_symlink(song_, dir_ / "link.mid");
    const struct {
        const char* name;
        std::string output;
        const char* reason;
    } rows[] = {
        {"a missing folder", Path("no such folder/out.mid"), "No such file or directory"},
        {"a folder", Path("a folder"), "Is a directory"},
        {"the song itself, through a link", Path("link.mid"), "it is the song file"},
    };
    // Read before the runs, so that the last check can tell whether any of them touched the song.
    const Bytes song = ReadFile(song_);
    for (const auto& row : rows) {
        // Exit code 3 stands for a conversion that could not start; the tests below expect 1 when
        // a write fails on the way.
        EXPECT_EQ(Run({"convert", song_, "-o", row.output}), 3) << row.name;
        ExpectOneLine(Err(), row.output, row.reason);
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "a folder"));
    EXPECT_TRUE(fs::is_empty(dir_ / "a folder"));
    EXPECT_EQ(ReadFile(song_), song);
}

TEST_F(DestinationFaults, AFullDiskIsAWriteFailure) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // This device opens normally and fails each write with ENOSPC, so the run gets past the start
    // and ends with 1, not 3.
    EXPECT_EQ(Run({"convert", song_, "-o", "/dev/full"}), 1);
    ExpectOneLine(Err(), "/dev/full", "No space left on device");
}

TEST_F(DestinationFaults, AFileSizeLimitStopsTheWriteMidFileAndLeavesWhatWasThere) {
    const std::string out = Path("out.mid");
    const auto limited = [] {
        // Without ignoring SIGXFSZ the child would die of it instead of seeing EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both 100 bytes: a file can grow to 100 bytes, and a write beyond
        // that fails with EFBIG, whose text is "File too large".
        const rlimit limit{100, 100};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    };
    ChildRun run = RunInChild({"convert", song_, "-o", out}, limited);
    EXPECT_EQ(run.exitCode, 1);
    ExpectOneLine(run.err, out, "File too large");
    EXPECT_FALSE(fs::exists(out)) << "no broken file under the final name";
    EXPECT_TRUE(Contains(run.err, "no file was made")) << run.err;

    // A known pattern of 5000 bytes makes a truncated, replaced or partly overwritten file show up
    // in the comparison.
    const Bytes before(5000, 0xA5);
    WriteFile(out, before);
    run = RunInChild({"convert", song_, "-o", out}, limited);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ReadFile(out), before) << "the file that was there stays byte for byte";
    EXPECT_TRUE(Contains(run.err, "the file that was there is kept")) << run.err;
    // Comparing the whole listing, rather than looking for one name, catches a leftover whatever
    // it is called.
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_)) left.insert(entry.path().string());
    EXPECT_EQ(left, (std::set<std::string>{song_, out})) << "no temporary file is left behind";
}

TEST_F(DestinationFaults, AFullDiskUnderAWholeDiskLeavesNoFileAndTheNextRunFinishes) {
    WriteFolderDisk(Path("disk"),
                    {{0, "First", BuildSongFile(TinySong(0))}, {1, "Second", BuildSongFile(TinySong(1))}});
    const std::string out = Path("out");
    fs::create_directories(out);
    const auto full = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100}; // less than any song's file
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    };
    // The limit dies with the child, so the later Run in this process can write its files in full.
    const ChildRun run = RunInChild({"convert", Path("disk"), "--all", "-o", out}, full);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "writing " + out + "/000 First.mid failed: File too large; no file was made"))
        << run.err;
    EXPECT_TRUE(fs::is_empty(out)) << "no file under its name, no temporary file";

    EXPECT_EQ(Run({"convert", Path("disk"), "--all", "-o", out}), 0) << Err();
    // Two converted and none unchanged shows that the failed run left nothing that the next one
    // takes for finished work.
    EXPECT_EQ(Out(), out + ": 2 converted, 0 unchanged, 0 damaged, 0 kept, 0 failed, 0 skipped\n");
}

TEST_F(DestinationFaults, AFolderItMayNotWriteKeepsItsFiles) {
    // Root passes permission checks regardless of the mode bits, and only a privileged process can
    // switch to another user.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to drop to the user nobody";
    if (::getpwnam("nobody") == nullptr) GTEST_SKIP() << "no user nobody here";
    const fs::path locked = dir_ / "locked";
    fs::create_directories(locked);
    // Mode 0755 with root as the owner: nobody can list and enter the folder, but cannot create,
    // rename or delete anything in it.
    fs::permissions(locked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    WriteFile(locked / "old.mid", {1, 2, 3});

    // Covers both a destination that exists and one that would have to be created.
    for (const char* name : {"old.mid", "new.mid"}) {
        const std::string out = (locked / name).string();
        const ChildRun run = RunInChild({"convert", song_, "-o", out}, BecomeNobody);
        // Stops the test here, since with 250 the tool never ran and the checks below would say
        // nothing about it.
        ASSERT_NE(run.exitCode, 250) << "could not become nobody";
        EXPECT_EQ(run.exitCode, 3) << name;
        ExpectOneLine(run.err, out, "Permission denied");
    }
    EXPECT_EQ(ReadFile(locked / "old.mid"), (Bytes{1, 2, 3}));
    EXPECT_FALSE(fs::exists(locked / "new.mid"));
}

// One error for the folder, before the first song, rather than one a song.
TEST_F(DestinationFaults, AFolderItMayNotWriteIsRefusedOnceUpFront) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to drop to the user nobody";
    if (::getpwnam("nobody") == nullptr) GTEST_SKIP() << "no user nobody here";
    WriteFolderDisk(Path("disk"),
                    {{0, "First", BuildSongFile(TinySong(0))}, {1, "Second", BuildSongFile(TinySong(1))}});
    const fs::path locked = dir_ / "locked";
    // Creates the locked folder as well, and leaves one known entry in it for the final listing to
    // be compared with.
    fs::create_directories(locked / "made before");
    fs::permissions(locked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const std::string folder = locked.string();
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string said;
    };
    std::vector<Row> rows = {
        {"convert",
         {"convert", Path("disk"), "--all", "-o", folder},
         "tembrix: error: cannot write into the folder " + folder + ": Permission denied\n"},
        {"a dry run",
         {"convert", Path("disk"), "--all", "-o", folder, "--dry-run"},
         "tembrix: error: cannot write into the folder " + folder + ": Permission denied\n"},
        {"a folder to make inside it",
         {"convert", Path("disk"), "--all", "-o", folder + "/new"},
         "tembrix: error: cannot use the folder " + folder + "/new: Permission denied\n"},
    };
    // The render case is added only where the sound font can be read, so the other rows still run
    // without it.
    if (::access(test::kTestSoundFont, R_OK) == 0)
        rows.push_back({"render",
                        {"render", Path("disk"), "--all", "-o", folder, "--soundfont", test::kTestSoundFont},
                        "tembrix: error: cannot write into the folder " + folder + ": Permission denied\n"});
    for (const Row& row : rows) {
        const ChildRun run = RunInChild(row.args, BecomeNobody);
        ASSERT_NE(run.exitCode, 250) << "could not become nobody";
        EXPECT_EQ(run.exitCode, 3) << row.name;
        // Compares the entire text: with two songs on the disk, an error for each song would make
        // it longer than the single expected line.
        EXPECT_EQ(run.err, row.said) << row.name;
    }
    EXPECT_EQ(Names(locked), std::set<std::string>{"made before"}) << "nothing made, nothing left";
}

// A folder that takes no files but holds every one already has nothing to be written.
TEST_F(DestinationFaults, AFolderItMayNotWriteThatHoldsEveryFileAlreadyIsUnchanged) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to drop to the user nobody";
    if (::getpwnam("nobody") == nullptr) GTEST_SKIP() << "no user nobody here";
    WriteFolderDisk(Path("disk"),
                    {{0, "First", BuildSongFile(TinySong(0))}, {1, "Second", BuildSongFile(TinySong(1))}});
    const fs::path locked = dir_ / "locked";
    const std::string folder = locked.string();
    // Run as root while the folder can still be written, this makes both files that the restricted
    // runs then find in place.
    ASSERT_EQ(Run({"convert", Path("disk"), "--all", "-o", folder}), 0) << Err();
    fs::permissions(locked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    // Taken while both files exist, because one is removed before the names are checked at the
    // end.
    const std::set<std::string> names = Names(locked);
    const Bytes first = ReadFile(locked / "000 First.mid");
    for (const bool dryRun : {false, true}) {
        std::vector<std::string> args = {"convert", Path("disk"), "--all", "-o", folder};
        if (dryRun) args.push_back("--dry-run");
        const ChildRun run = RunInChild(args, BecomeNobody);
        ASSERT_NE(run.exitCode, 250) << "could not become nobody";
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
    }
    // With one file gone there is something to write again, so the same command that just gave 0
    // must now be refused with 3, leaving the remaining file as it was.
    fs::remove(locked / "001 Second.mid");
    const ChildRun run = RunInChild({"convert", Path("disk"), "--all", "-o", folder}, BecomeNobody);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.err, "tembrix: error: cannot write into the folder " + folder + ": Permission denied\n");
    EXPECT_EQ(ReadFile(locked / "000 First.mid"), first);
    EXPECT_EQ(Names(locked), (std::set<std::string>{"000 First.mid"}));
    EXPECT_EQ(names, (std::set<std::string>{"000 First.mid", "001 Second.mid"}));
}

// Deletes one file of the disk at the first poll of the first conversion.
class DeletingProgress final : public ProgressObserver {
public:
    explicit DeletingProgress(fs::path victim) : victim_(std::move(victim)) {}
    // Clearing the path after the first call makes later polls do nothing, so the file is removed
    // once however often the conversion polls.
    void Poll() override {
        if (!victim_.empty()) fs::remove(victim_);
        victim_.clear();
    }

private:
    fs::path victim_;
};

TEST_F(DestinationFaults, ASongThatVanishesAfterListingIsNamedAndTheRestConverted) {
    WriteFolderDisk(Path("disk"),
                    {{0, "First", BuildSongFile(TinySong(0))}, {1, "Second", BuildSongFile(TinySong(1))}});
    // The victim is the second song's file, so the first conversion is under way when it
    // disappears, after the disk has been listed.
    DeletingProgress deleting(dir_ / "disk" / "TNB00001.SNG");
    // One lost song makes the whole run end with 1, though the other song is still converted.
    EXPECT_EQ(Run({"convert", Path("disk"), "--all", "-o", Path("out")}, &deleting), 1);
    EXPECT_TRUE(Contains(Err(), "\"Second\"")) << Err();
    EXPECT_TRUE(Contains(Err(), "no tnb00001.sng in " + Path("disk"))) << Err();
    EXPECT_TRUE(fs::exists(dir_ / "out" / "000 First.mid"));
    EXPECT_FALSE(fs::exists(dir_ / "out" / "001 Second.mid"));
}

} // namespace
} // namespace tembrix
