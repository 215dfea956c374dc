// convert DISK... --all over a box of disks: runs again that resume, runs
// interrupted at any song, dry runs and disks converted side by side.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <latch>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "conversion/native_platform.h"
#include "conversion/output_name.h"
#include "conversion/song_conversion.h"
#include "tests/cli/cli_fixture.h"
#include "tests/cli/test_disk.h"
#include "tests/support/folder_names.h"
#include "tests/support/midi_chunks.h"

namespace tembrix {
namespace {

using Tree = std::map<std::string, Bytes>; // every file below a folder, hidden ones too, by its path there

// A folder that does not exist gives an empty tree, so a run that made nothing compares equal to
// no files. Folders are left out, so an empty one goes unnoticed here.
Tree FilesBelow(const fs::path& folder) {
    Tree tree;
    if (!fs::exists(folder)) return tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) tree[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
    return tree;
}

// Each file's inode and whole modification time: a file written again gets others.
struct Stamp {
    ino_t inode = 0;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
};

// Folders are stamped as well as files: adding or removing an entry changes its folder's
// modification time, so even a temporary file that came and went in a subfolder shows. `folder`
// itself gets no stamp, and must exist.
std::map<std::string, Stamp> Stamps(const fs::path& folder) {
    std::map<std::string, Stamp> stamps;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        EXPECT_EQ(::lstat(entry.path().c_str(), &info), 0) << entry.path();
        stamps[fs::relative(entry.path(), folder).string()] = {info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
    }
    return stamps;
}

// "N converted, 0 unchanged, 0 damaged, 0 kept, 0 failed, M skipped".
std::string Counts(int converted, int skipped, int unchanged = 0) {
    // The arguments are not in the order of the text: Counts(0, 0, 3) says 0 converted, 3
    // unchanged and 0 skipped.
    return fmt::format("{} converted, {} unchanged, 0 damaged, 0 kept, 0 failed, {} skipped", converted, unchanged,
                       skipped);
}

// Checks at every poll that every file below `out` is one the run should
// write, whole; and raises `signal` at the first poll of the song after the
// first `done` (a disk's files are put in place together, so they cannot be
// counted as they come).
class WatchingInterrupter final : public ProgressObserver {
public:
    WatchingInterrupter(fs::path out, const Tree& expected, std::size_t done, int signal)
        : out_(std::move(out)), expected_(expected), done_(done), signal_(signal) {}
    void SongStarted() override { ++started_; }
    // Runs inside the conversion, so it sees the output in the middle of a song. A name not in
    // expected_, such as a temporary file's, is a failure just as wrong bytes are; ADD_FAILURE
    // lets the run go on.
    void Poll() override {
        ++polls_;
        const Tree files = FilesBelow(out_);
        for (const auto& [name, bytes] : files) {
            const auto wanted = expected_.find(name);
            if (wanted == expected_.end() || wanted->second != bytes)
                ADD_FAILURE() << name << " is there, and not as the run writes it";
        }
        // With done_ at 3 the signal comes while started_ is 4, which is the first song of disk 2.
        // raised_ keeps later polls of that song from raising it again.
        if (raised_ || started_ != done_ + 1) return;
        raised_ = true;
        // raise returns once the handler has run on this thread, so the poll ends normally and the
        // run has to notice the signal by itself. With no handler in place the signal would end
        // the test program.
        std::raise(signal_);
    }
    long Polls() const { return polls_; }

private:
    fs::path out_;
    const Tree& expected_;
    std::size_t done_;
    int signal_;
    std::size_t started_ = 0;
    long polls_ = 0;
    bool raised_ = false;
};

// Holds its disk at the first poll until every latch of `waitFor` is done,
// after counting `arrived` down; counts `ended` down when the disk is done with it.
class GateProgress final : public ProgressObserver {
public:
    GateProgress(std::vector<std::latch*> waitFor, std::latch* ended, std::latch* arrived = nullptr)
        : waitFor_(std::move(waitFor)), ended_(ended), arrived_(arrived) {}
    // Done in the destructor so that the latch is released however the disk ends, even if it was
    // never polled; otherwise a disk waiting on it would hang.
    ~GateProgress() override {
        if (ended_) ended_->count_down();
    }
    void Poll() override {
        if (arrived_) arrived_->count_down();
        // A latch must not be counted below zero, and there can be many polls, so the pointer is
        // dropped after its first use.
        arrived_ = nullptr;
        for (std::latch* latch : waitFor_) latch->wait();
        waitFor_.clear();
    }

private:
    std::vector<std::latch*> waitFor_;
    std::latch* ended_;
    std::latch* arrived_;
};

struct BoxDisk {
    std::string path;   // as named on the command line
    std::string folder; // its folder in the output
    std::vector<DiskSong> songs;
};

// Three disks with eight songs, two images around a folder disk. In order_ the songs of disk 1 are
// at 0 to 2, disk 2's at 3 and 4, disk 3's at 5 to 7; the tests count on these places.
class Box : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        disks_ = {
            {Path("box/disk1.img"), "disk1", {{0, "First", Song(1)}, {1, "Second", Song(2)}, {2, "Third", Song(3)}}},
            {Path("box/disk2"), "disk2", {{3, "Waltz", Song(4)}, {110, "Late", Song(5)}}},
            {Path("box/disk3.img"), "disk3", {{0, "Alpha", Song(6)}, {5, "Beta", Song(7)}, {119, "Omega", Song(8)}}}};
        fs::create_directories(Path("box"));
        for (const BoxDisk& disk : disks_) {
            if (disk.path.ends_with(".img"))
                WriteFile(disk.path, ImageDisk(disk.songs).Bytes());
            else
                WriteFolderDisk(disk.path, disk.songs);
            for (const DiskSong& song : disk.songs) {
                order_.push_back(disk.folder + "/" + SafeOutputName(song.slotIndex, song.name));
                expected_[order_.back()] = Converted(song.bytes);
            }
        }
        // Only named here and not created, so the run must make the folder itself.
        out_ = Path("out");
    }

    static Bytes Song(int seed) { return BuildSongFile(TinySong(seed)); }

    // Converts one song straight to memory, without the command line, to get the bytes a run
    // should write. A failed conversion is recorded and gives empty bytes; ASSERT cannot be used
    // in a function that returns a value.
    Bytes Converted(const Bytes& song) {
        WriteFile(Path("direct.sng"), song);
        NoProgress silent;
        const ConversionResult result =
            ConvertSongFile(NativePlatform(), silent, {}, Path("direct.sng"), Destination::Memory());
        EXPECT_TRUE(result);
        return result ? result->midi : Bytes{};
    }

    // The disks stand at places 1 to 3, right after the command, and `extra` comes last; a test
    // that adds a disk in between relies on this.
    std::vector<std::string> Args(const std::vector<std::string>& extra = {}) const {
        std::vector<std::string> args = {"convert"};
        for (const BoxDisk& disk : disks_) args.push_back(disk.path);
        args.insert(args.end(), {"--all", "-o", out_});
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    // The first `count` files of a run, as it writes them.
    Tree FirstFiles(std::size_t count) const {
        Tree tree;
        // `count` may be at most order_.size(). FirstFiles(4) is disk 1's three songs and the
        // Waltz of disk 2.
        for (std::size_t i = 0; i < count; ++i) tree[order_[i]] = expected_.at(order_[i]);
        return tree;
    }

    std::string Line(const std::string& folder, const std::string& counts) const {
        return out_ + "/" + folder + ": " + counts + "\n";
    }

    std::vector<BoxDisk> disks_;
    std::vector<std::string> order_; // the files in the order a run writes them
    Tree expected_;
    std::string out_;
};

// Equal contents would not show that a file was written again with the same bytes, so the second
// run is judged by stamps as well.
TEST_F(Box, ARunAgainFindsEverySongUnchangedAndWritesNothing) {
    EXPECT_EQ(Run(Args({"-j", "1"})), 0) << Err();
    EXPECT_EQ(Err(), "");
    EXPECT_EQ(FilesBelow(out_), expected_);
    EXPECT_EQ(Out(), Line("disk1", Counts(3, 0)) + Line("disk2", Counts(2, 0)) + Line("disk3", Counts(3, 0)) +
                         "total of 3 disks: " + Counts(8, 0) + "\n");

    const auto stamps = Stamps(out_);
    EXPECT_EQ(Run(Args()), 0) << Err(); // as many disks at once as there are cores
    EXPECT_EQ(Err(), "");
    EXPECT_EQ(Out(), Line("disk1", Counts(0, 0, 3)) + Line("disk2", Counts(0, 0, 2)) + Line("disk3", Counts(0, 0, 3)) +
                         "total of 3 disks: " + Counts(0, 0, 8) + "\n");
    EXPECT_EQ(Stamps(out_), stamps) << "no file written again";
    EXPECT_EQ(FilesBelow(out_), expected_);
}

// Each case starts without an output folder, interrupts at the first poll of song done + 1, then
// runs again to finish. `done` stops at 7, since after the eighth song no other starts that could
// be interrupted.
TEST_F(Box, InterruptedAtEverySongInTurnLeavesOnlyWholeFilesAndTheNextRunFinishes) {
    const std::string notStarted = "not started, interrupted";
    const std::string cut = ", interrupted";
    // Songs of the disk cut short count as skipped, while disks not begun are counted as disks
    // only. With done at 4, disk 1 is whole, disk 2 has written Waltz and skipped Late, and disk 3
    // never starts: 4 converted and 1 skipped in total, 1 song and 1 disk left.
    const struct {
        std::size_t done; // songs written before the interruption
        std::string disks[3];
        std::string total;
        std::string left;
    } cases[] = {
        {0, {Counts(0, 3) + cut, notStarted, notStarted}, Counts(0, 3), "3 songs and 2 disks"},
        {1, {Counts(1, 2) + cut, notStarted, notStarted}, Counts(1, 2), "2 songs and 2 disks"},
        {2, {Counts(2, 1) + cut, notStarted, notStarted}, Counts(2, 1), "1 song and 2 disks"},
        {3, {Counts(3, 0), Counts(0, 2) + cut, notStarted}, Counts(3, 2), "2 songs and 1 disk"},
        {4, {Counts(3, 0), Counts(1, 1) + cut, notStarted}, Counts(4, 1), "1 song and 1 disk"},
        {5, {Counts(3, 0), Counts(2, 0), Counts(0, 3) + cut}, Counts(5, 3), "3 songs"},
        {6, {Counts(3, 0), Counts(2, 0), Counts(1, 2) + cut}, Counts(6, 2), "2 songs"},
        {7, {Counts(3, 0), Counts(2, 0), Counts(2, 1) + cut}, Counts(7, 1), "1 song"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("interrupted after " + std::to_string(c.done) + " songs");
        fs::remove_all(out_);
        WatchingInterrupter interrupter(out_, expected_, c.done, SIGINT);
        // One disk at a time, so that songs are written in the order of order_ and the counts can
        // be foretold. 130 is 128 plus SIGINT's number, 2.
        EXPECT_EQ(Run(Args({"-j", "1"}), &interrupter), 130);
        EXPECT_GT(interrupter.Polls(), 0);
        EXPECT_EQ(FilesBelow(out_), FirstFiles(c.done)) << "nothing incomplete, nothing temporary";
        EXPECT_EQ(Out(), Line("disk1", c.disks[0]) + Line("disk2", c.disks[1]) + Line("disk3", c.disks[2]) +
                             "total of 3 disks: " + c.total + ", interrupted\n");
        EXPECT_EQ(Err(), "tembrix: error: interrupted: " + c.left +
                             " not converted; the same command again finishes the job\n");

        // In the last case 7 songs are already in place, so this run converts just Omega; its
        // output is what the check after the loop reads.
        EXPECT_EQ(Run(Args({"-j", "1"})), 0) << Err();
        EXPECT_EQ(FilesBelow(out_), expected_);
    }
    // What the last run found is said disk by disk.
    EXPECT_EQ(Out(), Line("disk1", Counts(0, 0, 3)) + Line("disk2", Counts(0, 0, 2)) + Line("disk3", Counts(1, 0, 2)) +
                         "total of 3 disks: " + Counts(1, 0, 7) + "\n");
}

// The exit status is 128 plus the signal's number: 2, 15 and 1 here. The signal comes in the first
// song of disk 2, so disk 1's three files must remain.
TEST_F(Box, EachSignalGivesItsExitStatusAndTheHandlersGoAway) {
    const struct {
        int signal;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& c : cases) {
        fs::remove_all(out_);
        WatchingInterrupter interrupter(out_, expected_, 3, c.signal);
        EXPECT_EQ(Run(Args({"-j", "1"}), &interrupter), c.status) << c.signal;
        EXPECT_EQ(FilesBelow(out_), FirstFiles(3)) << c.signal;
        // A null new action makes sigaction only report the current one. The default must be back,
        // or the run's handler would still take signals after it has returned.
        struct sigaction current {};
        ::sigaction(c.signal, nullptr, &current);
        EXPECT_EQ(current.sa_handler, SIG_DFL) << c.signal;
    }
}

// No song is in progress when the signal comes, so none is skipped: disk 1's three are converted
// and the other two disks are left whole.
TEST_F(Box, InterruptedBetweenDisksLeavesOnlyDisksToDo) {
    const ProgressObserverMaker windows = [](std::size_t disk) -> std::unique_ptr<ProgressObserver> {
        if (disk == 1) std::raise(SIGINT); // as disk 1 has ended and disk 2 is about to start
        return std::make_unique<NoProgress>();
    };
    EXPECT_EQ(Run(Args({"-j", "1"}), nullptr, {}, windows), 130);
    EXPECT_EQ(FilesBelow(out_), FirstFiles(3));
    EXPECT_EQ(Err(), "tembrix: error: interrupted: 2 disks not converted; the same command again finishes the job\n");
    EXPECT_TRUE(Contains(Out(), "total of 3 disks: 3 converted, 0 unchanged, 0 damaged, 0 kept, 0 failed, 0 skipped, "
                                "interrupted\n"))
        << Out();
}

TEST_F(Box, CtrlCStopsEveryDiskBeingConvertedAtOnce) {
    // Disks 1 and 3 wait in their first song until disk 2, in its second, is
    // interrupted; disk 2 waits for both to be there.
    std::latch arrived(2), raised(1);
    class Interrupting final : public ProgressObserver {
    public:
        Interrupting(std::latch& arrived, std::latch& raised) : arrived_(arrived), raised_(raised) {}
        void SongStarted() override { ++started_; }
        void Poll() override {
            // Lets the first song, Waltz, finish, and acts once, on a poll of the second.
            if (started_ != 2 || done_) return;
            done_ = true;
            arrived_.wait();
            // Raised before the others are released: the other way round they could go on and
            // write songs before the signal came.
            std::raise(SIGINT);
            raised_.count_down();
        }

    private:
        std::latch& arrived_;
        std::latch& raised_;
        int started_ = 0;
        bool done_ = false;
    };
    const ProgressObserverMaker windows = [&](std::size_t disk) -> std::unique_ptr<ProgressObserver> {
        if (disk == 1) return std::make_unique<Interrupting>(arrived, raised);
        return std::make_unique<GateProgress>(std::vector<std::latch*>{&raised}, nullptr, &arrived);
    };
    // All three disks must run at once. With two, disk 2 would wait for disk 3 to arrive while
    // disk 1 held the other place, and the test would hang.
    EXPECT_EQ(Run(Args({"-j", "3", "--report", Path("report.json")}), nullptr, {}, windows), 130);
    EXPECT_EQ(FilesBelow(out_), (Tree{{order_[3], expected_.at(order_[3])}}));
    EXPECT_EQ(Out(),
              Line("disk1", "0 converted, 0 unchanged, 0 damaged, 0 kept, 0 failed, 3 skipped, interrupted") +
                  Line("disk2", "1 converted, 0 unchanged, 0 damaged, 0 kept, 0 failed, 1 skipped, interrupted") +
                  Line("disk3", "0 converted, 0 unchanged, 0 damaged, 0 kept, 0 failed, 3 skipped, interrupted") +
                  "total of 3 disks: 1 converted, 0 unchanged, 0 damaged, 0 kept, 0 failed, 7 skipped, interrupted\n");
    const nlohmann::json report = nlohmann::json::parse(ReadFile(Path("report.json")));
    std::vector<std::string> statuses;
    // Rows follow the order of the disks, not of their ends: three of disk 1, then Waltz and Late,
    // then three of disk 3.
    for (const auto& row : report["songs"]) statuses.push_back(row["status"]);
    EXPECT_EQ(statuses, (std::vector<std::string>{"skipped", "skipped", "skipped", "converted", "skipped", "skipped",
                                                  "skipped", "skipped"}));

    EXPECT_EQ(Run(Args()), 0) << Err();
    EXPECT_EQ(FilesBelow(out_), expected_);
}

// Runs one disk at a time to get the expected text, then all three at once, ending in reverse
// order, and compares the two byte for byte.
TEST_F(Box, WhatEachDiskSaysComesInTheOrderGivenWhateverOrderTheyEndIn) {
    // A file in each disk's folder that the run must keep, so each disk says something on both streams.
    const auto prepare = [&] {
        // Both runs must start from the same folder; over the files of the first, the second would
        // find songs unchanged and print another text.
        fs::remove_all(out_);
        for (const char* name : {"disk1/000 First.mid", "disk2/110 Late.mid", "disk3/000 Alpha.mid"}) {
            fs::create_directories(fs::path(out_ + "/" + name).parent_path());
            WriteFile(out_ + "/" + name, AnotherMidiFile());
        }
    };
    prepare();
    EXPECT_EQ(Run(Args({"-j", "1", "--verbose"})), 1);
    const std::string out = Out(), err = Err();
    EXPECT_EQ(out, Line("disk1", "2 converted, 0 unchanged, 0 damaged, 1 kept, 0 failed, 0 skipped") +
                       Line("disk2", "1 converted, 0 unchanged, 0 damaged, 1 kept, 0 failed, 0 skipped") +
                       Line("disk3", "2 converted, 0 unchanged, 0 damaged, 1 kept, 0 failed, 0 skipped") +
                       "total of 3 disks: 5 converted, 0 unchanged, 0 damaged, 3 kept, 0 failed, 0 skipped\n");
    const std::string differs = " differs from this conversion; --force replaces it\n";
    const auto wrote = [&](const std::string& file) { return "tembrix: wrote " + out_ + "/" + file + "\n"; };
    // Errors and the lines of --verbose share stderr in the order of the songs: in disk 1 First is
    // kept before Second is written, in disk 2 Waltz is written before Late is kept.
    EXPECT_EQ(err, "tembrix: error: " + out_ + "/disk1/000 First.mid" + differs + wrote("disk1/001 Second.mid") +
                       wrote("disk1/002 Third.mid") + wrote("disk2/003 Waltz.mid") + "tembrix: error: " + out_ +
                       "/disk2/110 Late.mid" + differs + "tembrix: error: " + out_ + "/disk3/000 Alpha.mid" + differs +
                       wrote("disk3/005 Beta.mid") + wrote("disk3/119 Omega.mid"));

    // Disk 3 ends first, then disk 2, then disk 1: each holds the one before at its first song.
    prepare();
    std::latch secondEnded(1), thirdEnded(1);
    const ProgressObserverMaker windows = [&](std::size_t disk) -> std::unique_ptr<ProgressObserver> {
        // Disk 1 is held until the other two have ended, so their text has to be kept back until
        // its own is printed.
        if (disk == 0)
            return std::make_unique<GateProgress>(std::vector<std::latch*>{&secondEnded, &thirdEnded}, nullptr);
        if (disk == 1) return std::make_unique<GateProgress>(std::vector<std::latch*>{&thirdEnded}, &secondEnded);
        // Waits for nothing, so one disk can go on. With -j 2 the first two would wait for a third
        // that never starts.
        return std::make_unique<GateProgress>(std::vector<std::latch*>{}, &thirdEnded);
    };
    EXPECT_EQ(Run(Args({"-j", "3", "--verbose"}), nullptr, {}, windows), 1);
    EXPECT_EQ(Out(), out);
    EXPECT_EQ(Err(), err);
}

TEST_F(Box, ADryRunSaysWhatItWouldDoAndLeavesTheFolderAsItWas) {
    EXPECT_EQ(Run(Args({"--dry-run"})), 0) << Err();
    EXPECT_FALSE(fs::exists(out_)) << "not even the folder";
    EXPECT_TRUE(Contains(Out(), "would write " + out_ + "/disk2/110 Late.mid\n")) << Out();
    EXPECT_TRUE(Contains(Out(), "total of 3 disks: 8 to convert, 0 unchanged")) << Out();

    // ASSERT, since the rest changes and compares the files this real run writes.
    ASSERT_EQ(Run(Args()), 0) << Err();
    // Sets up one disk for each case: disk 1 stays as it is, disk 2 has one song that differs,
    // disk 3 has to be written anew. That makes 4 unchanged, 1 kept and 3 to convert, eight in
    // all.
    WriteFile(out_ + "/disk2/003 Waltz.mid", AnotherMidiFile());
    fs::remove_all(out_ + "/disk3");
    const Tree files = FilesBelow(out_);
    const auto stamps = Stamps(out_);

    // The exit status is that of a real run that keeps a file, 1, though nothing is written.
    EXPECT_EQ(Run(Args({"--dry-run", "-j", "1"})), 1);
    EXPECT_EQ(Out(), "unchanged " + out_ + "/disk1/000 First.mid\nunchanged " + out_ + "/disk1/001 Second.mid\n" +
                         "unchanged " + out_ + "/disk1/002 Third.mid\n" +
                         Line("disk1", "0 to convert, 3 unchanged, 0 damaged, 0 kept, 0 failed, 0 skipped") +
                         "unchanged " + out_ + "/disk2/110 Late.mid\n" +
                         Line("disk2", "0 to convert, 1 unchanged, 0 damaged, 1 kept, 0 failed, 0 skipped") +
                         "would write " + out_ + "/disk3/000 Alpha.mid\nwould write " + out_ +
                         "/disk3/005 Beta.mid\nwould write " + out_ + "/disk3/119 Omega.mid\n" +
                         Line("disk3", "3 to convert, 0 unchanged, 0 damaged, 0 kept, 0 failed, 0 skipped") +
                         "total of 3 disks: 3 to convert, 4 unchanged, 0 damaged, 1 kept, 0 failed, 0 skipped\n");
    EXPECT_EQ(Err(),
              "tembrix: error: " + out_ + "/disk2/003 Waltz.mid differs from this conversion; --force replaces it\n");

    // With --force the differing file would be replaced and not kept, so the status is 0.
    EXPECT_EQ(Run(Args({"--dry-run", "--force"})), 0) << Err();
    EXPECT_TRUE(Contains(Out(), "would replace " + out_ + "/disk2/003 Waltz.mid\n")) << Out();
    EXPECT_EQ(FilesBelow(out_), files);
    EXPECT_EQ(Stamps(out_), stamps);
    EXPECT_FALSE(fs::exists(out_ + "/disk3"));
}

// The second disk1 gets (2); CON, a device name on Windows, and .hidden, whose folder would be
// hidden, each get an underscore. The slash after disk 2's path must not change the name of its
// folder.
TEST_F(Box, EachDiskGetsAFolderNamedAfterItOnceOnly) {
    fs::create_directories(Path("other"));
    fs::copy_file(disks_[0].path, Path("other/disk1.img"));
    fs::copy_file(disks_[0].path, Path("other/CON.img"));
    fs::copy_file(disks_[0].path, Path("other/.hidden.img"));
    EXPECT_EQ(Run({"convert", disks_[0].path, Path("other/disk1.img"), disks_[1].path + "/", Path("other/CON.img"),
                   Path("other/.hidden.img"), "--all", "-o", out_}),
              0)
        << Err();
    EXPECT_EQ(Names(out_), (std::set<std::string>{"disk1", "disk1 (2)", "disk2", "_CON", "_hidden"}));
    EXPECT_EQ(ReadFile(out_ + "/disk1 (2)/002 Third.mid"), expected_.at("disk1/002 Third.mid"));
}

TEST_F(Box, ProgressNamesTheDiskAwaitedAndIsClearedAtTheEnd) {
    EXPECT_EQ(Run(Args({"-j", "1"}), nullptr, {.err = true}), 0);
    const std::string err = Err();
    EXPECT_TRUE(Contains(err, "[1/3] " + disks_[0].path)) << err;
    const std::string last = "[3/3] " + disks_[2].path;
    EXPECT_TRUE(Contains(err, last)) << err;
    // The last text is wiped by going back to its start, writing as many spaces as it has
    // characters and going back again. The two returns are the 2 in the length taken from the end.
    EXPECT_EQ(err.substr(err.size() - last.size() - 2), "\r" + std::string(last.size(), ' ') + "\r");
    EXPECT_EQ(err.find('\n'), std::string::npos);
}

TEST_F(Box, TheReportHasARowForEverySongAndForADiskNotRead) {
    fs::create_directories(out_ + "/disk1");
    WriteFile(out_ + "/disk1/001 Second.mid", AnotherMidiFile());
    std::vector<std::string> args = Args({"-j", "1", "--report", Path("report.json")});
    // Puts a disk that does not exist between disk 1 and disk 2, so its row is number 3, after
    // disk 1's three songs, and disk 2's rows begin at 4. With the box's eight songs that makes
    // nine rows.
    args.insert(args.begin() + 2, Path("box/missing.img"));
    // The kept song alone would give 1; the disk that cannot be opened raises it to 3.
    EXPECT_EQ(Run(args), 3);
    // ordered_json keeps the keys as the file has them; plain json would sort them, and the check
    // of their order below would fail.
    const nlohmann::ordered_json report = nlohmann::ordered_json::parse(ReadFile(Path("report.json")));
    EXPECT_EQ(report["schema"], 1);
    ASSERT_EQ(report["songs"].size(), 9u);
    const auto& first = report["songs"][0];
    std::vector<std::string> keys;
    for (const auto& item : first.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"disk", "form", "slot", "name", "output", "status", "damage", "error",
                                              "size", "seconds", "recovered"}));
    EXPECT_EQ(first["disk"], disks_[0].path);
    EXPECT_EQ(first["form"], "raw image");
    EXPECT_EQ(first["output"], out_ + "/disk1/000 First.mid");
    EXPECT_EQ(first["size"], expected_.at("disk1/000 First.mid").size());
    EXPECT_GT(first["seconds"].get<double>(), 0);
    EXPECT_TRUE(first["damage"].is_null() && first["error"].is_null()) << first;
    const auto& kept = report["songs"][1];
    EXPECT_EQ(kept["status"], "kept");
    EXPECT_EQ(kept["error"], out_ + "/disk1/001 Second.mid differs from this conversion; --force replaces it");
    EXPECT_TRUE(kept["size"].is_null()) << kept;
    const auto& missing = report["songs"][3];
    EXPECT_EQ(missing["disk"], Path("box/missing.img"));
    EXPECT_TRUE(missing["slot"].is_null() && missing["name"].is_null()) << missing;
    EXPECT_EQ(missing["status"], "failed");
    EXPECT_TRUE(missing["error"].get<std::string>().starts_with("cannot open " + Path("box/missing.img"))) << missing;
    EXPECT_EQ(report["songs"][4]["form"], "folder");
    EXPECT_EQ(report["songs"][4]["slot"], 3);

    // The suffix chooses the format whatever its case. With --force the kept Second is replaced,
    // and Args() names no absent disk, so the status is 0.
    EXPECT_EQ(Run(Args({"--report", Path("report.CSV"), "--force"})), 0) << Err();
    const Bytes bytes = ReadFile(Path("report.CSV"));
    const std::string csv(bytes.begin(), bytes.end());
    EXPECT_TRUE(csv.starts_with("disk,form,slot,name,output,status,damage,error,size,seconds,recovered\r\n")) << csv;
    EXPECT_TRUE(Contains(csv, fmt::format("\r\n{},folder,110,Late,{}/disk2/110 Late.mid,unchanged,,,{},",
                                          disks_[1].path, out_, expected_.at("disk2/110 Late.mid").size())))
        << csv;
    EXPECT_TRUE(Contains(csv, ",1,Second," + out_ + "/disk1/001 Second.mid,converted,,,")) << csv;
    // One header and eight songs.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 9);
}

TEST_F(Box, AnOutputFolderThatIsADiskOrInsideItIsRefusedBeforeAnythingIsWritten) {
    const std::string disk = disks_[1].path; // a folder
    const std::set<std::string> before = Names(disk);
    for (const std::string& folder : {disk, disk + "/midi"}) {
        EXPECT_EQ(Run({"convert", disk, "--all", "-o", folder}), 3) << folder;
        EXPECT_TRUE(Contains(Err(), "error: refusing to write into " + folder + ": it is ")) << Err();
        // The names are the same as before, so not even the folder midi was made in the disk.
        EXPECT_EQ(Names(disk), before) << folder;
    }
    // Several disks, the folder inside one of them: that disk is refused, the others convert.
    EXPECT_EQ(Run({"convert", disks_[0].path, disk, "--all", "-o", disk + "/midi"}), 3);
    // With several disks each has a folder of its own below the output. Disk 2's would lie inside
    // disk 2 and is refused; disk 1's lies there too, but not within its own disk, so its three
    // songs are written.
    EXPECT_TRUE(Contains(Err(), "refusing to write into " + disk + "/midi/disk2: it is inside the disk " + disk))
        << Err();
    EXPECT_EQ(Names(disk + "/midi/disk1").size(), 3u);
    EXPECT_FALSE(fs::exists(disk + "/midi/disk2"));
}

TEST_F(Box, ForceNeverReplacesAnotherDiskOfTheSameRun) {
    // Disk 3 kept where disk 1's first song would go.
    fs::create_directories(out_ + "/disk1");
    // A disk image under the name of a MIDI file, at the very path where disk 1's first song goes,
    // and also given as the second disk of the run.
    const std::string kept = out_ + "/disk1/000 First.mid";
    fs::copy_file(disks_[2].path, kept);
    const Bytes image = ReadFile(kept);
    EXPECT_EQ(Run({"convert", disks_[0].path, kept, "--all", "-o", out_, "--force", "-j", "1"}), 1);
    // --force replaces files that differ, but not one that the same run reads as a disk: the song
    // is refused, with status 1.
    EXPECT_EQ(ReadFile(kept), image);
    EXPECT_TRUE(Contains(Err(), "error: refusing to write " + kept + ": it is part of the disk " + kept + "\n"))
        << Err();
    // The image named 000 First.mid gets the folder 000 First, and its songs are disk 3's.
    EXPECT_EQ(ReadFile(out_ + "/000 First/119 Omega.mid"), expected_.at("disk3/119 Omega.mid"));
}

TEST_F(Box, ALinkPlantedWhereADisksFolderGoesIsNotFollowed) {
    fs::create_directories(out_);
    fs::create_directories(Path("elsewhere"));
    fs::create_directory_symlink(Path("elsewhere"), out_ + "/disk2");
    // Following the link would put disk 2's songs outside the output folder, so the disk is
    // refused with status 3 and the link's target stays empty.
    EXPECT_EQ(Run(Args({"-j", "1"})), 3);
    EXPECT_TRUE(fs::is_empty(Path("elsewhere")));
    EXPECT_TRUE(
        Contains(Err(), "error: cannot use the folder " + out_ + "/disk2: a link is there, and is not followed\n"))
        << Err();
    EXPECT_EQ(Names(out_ + "/disk1").size(), 3u) << "the other disks still convert";
    EXPECT_EQ(Names(out_ + "/disk3").size(), 3u);
}

TEST_F(Box, AReportThatCannotBeWrittenIsRefusedBeforeTheFirstSong) {
    // Neither path has a parent folder that exists. Learning this only at the end would cost a
    // whole run without its report.
    for (const std::string& report : {Path("missing/report.json"), Path("box/disk1.img.csv/x.csv")}) {
        EXPECT_EQ(Run(Args({"--report", report})), 3) << report;
        EXPECT_TRUE(Contains(Err(), "error: cannot create " + report + ": ")) << Err();
        EXPECT_FALSE(fs::exists(out_)) << "nothing converted";
    }
    // A report inside a disk's folder, and one beside an image under the image's name plus .json,
    // are both accepted: neither name is that of the disk itself.
    EXPECT_EQ(Run(Args({"--report", disks_[1].path + "/MC500DIR.TNB.json"})), 0) << Err();
    EXPECT_EQ(Run(Args({"--report", disks_[0].path + ".json"})), 0) << Err();
}

// The run makes its output folder, so a report may go into it on the first run.
TEST_F(Box, AReportInTheOutputFolderTheRunMakesIsWritten) {
    EXPECT_EQ(Run(Args({"--report", out_ + "/report.csv", "--dry-run"})), 3) << "a dry run makes no folder";
    EXPECT_TRUE(Contains(Err(), "error: cannot create " + out_ + "/report.csv: ")) << Err();
    EXPECT_FALSE(fs::exists(out_));
    // Another spelling of the same place: the run has to see that this path leads into its own
    // output folder, which does not exist yet.
    const std::string dotted = Path(".") + "/out/./report.csv";
    EXPECT_EQ(Run(Args({"--report", dotted})), 0) << Err();
    EXPECT_EQ(Names(out_).size(), 4u) << "three disks' folders and the report";
    const Bytes report = ReadFile(out_ + "/report.csv");
    EXPECT_TRUE(Contains(std::string(report.begin(), report.end()), "disk1/000 First.mid,converted,"));
    // The output folder exists by now, but disk9 in it does not, and no disk of this run gets that
    // name.
    EXPECT_EQ(Run(Args({"--report", Path("out/disk9/report.csv")})), 3) << "only the folder the run makes";
}

} // namespace
} // namespace tembrix
