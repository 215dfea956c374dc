// A disk's batch: the plan of names, one outcome per song, resuming over
// what an earlier run left, and the folder checked before the first song.
#include "conversion/disk_batch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "conversion/describe.h"
#include "conversion/native_platform.h"
#include "disk/disk_source.h"
#include "engine/memory_platform.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/fat_image_builder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/folder_names.h"
#include "tests/support/temp_folder.h"
#include "tools/directory_writer.h"

namespace tembrix::test {
namespace {

namespace fs = std::filesystem;

// The key is the only thing that differs between songs built here. It makes their MIDI bytes
// differ, which the tests need to tell one slot's file from another's.
SongSpec NotesSong(std::uint8_t key) {
    SongSpec song;
    song.setup = {TempoChangeRecord(96, 512), EndRecord()};
    song.tracks[0] = {NoteRecord(0, 0, key, 100, 48), NoteRecord(96, 0, key, 100, 48), EndRecord()};
    return song;
}

TEST(BatchPlan, NamesEachSongOnceWithTheExtensionAsked) {
    // Each slot shows one naming rule: the index is padded to three digits, the slash in "a/b"
    // becomes "_", and an empty title falls back to Song. The second slot 0 differs from the first
    // only in case, so it gets "(2)"; the two names would collide on a file system that ignores
    // case.
    const std::vector<SongSlot> songs = {{0, "Waltz"}, {3, "a/b"}, {7, ""}, {0, "waltz"}};
    std::vector<std::string> names;
    for (const PlannedSong& song : PlanSongs(songs, "flac")) names.push_back(song.fileName);
    EXPECT_EQ(names,
              (std::vector<std::string>{"000 Waltz.flac", "003 a_b.flac", "007 Song.flac", "000 waltz (2).flac"}));
    EXPECT_EQ(PlanSongs(songs).front().fileName, "000 Waltz.mid");
    EXPECT_EQ(PlanSongs(songs)[2].slot.slotIndex, 7);
}

TEST(BatchPlan, ADiskFolderIsNamedWithoutItsCompressionAndImageExtensions) {
    TempFolder folder;
    // A real folder whose name ends in .img. An image file of that form loses the extension, as
    // disk.v2.img becomes disk.v2 below, but a folder keeps it.
    fs::create_directory(folder.PathOf("disk2.img"));
    const struct {
        std::string path;
        std::string folder;
    } cases[] = {
        {"/box/disk41.img.gz", "disk41"},
        {"/box/DISK42.IMA.GZ", "DISK42"},
        {"/box/disk43.zip", "disk43"},
        {"/box/disk44.hfe", "disk44"},
        {"/box/disk.v2.img", "disk.v2"},
        {"/box/disk45.gz", "disk45"},
        {folder.PathOf("disk2.img"), "disk2.img"}, // a folder keeps its whole name
        {folder.PathOf("disk2.img") + "/", "disk2.img (2)"},
    };
    std::vector<std::string> paths;
    for (const auto& c : cases) paths.push_back(c.path);
    // The paths are named together so that repeats can be told apart: disk2.img appears with and
    // without a trailing slash, and the second one gets "(2)". The result keeps the order of the
    // paths, which the loop below relies on.
    const std::vector<std::string> names = DiskFolderNames(NativePlatform(), paths);
    ASSERT_EQ(names.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(names[i], cases[i].folder) << paths[i];
}

// Records what the batch said it began and ended; stops the batch through
// `stop` as the song numbered `stopAt` (0 is the first) begins.
class Recorder final : public BatchObserver {
public:
    // SIZE_MAX matches no song's index, so a Recorder made without arguments never asks for a
    // stop.
    explicit Recorder(std::size_t stopAt = SIZE_MAX, StopSource* stop = nullptr) : stopAt_(stopAt), stop_(stop) {}
    void SongStarted(std::size_t index, std::size_t count, const PlannedSong& song) override {
        // The index counts from 0 but is recorded from 1, so the first of five songs reads "1/5
        // 000 Same.mid".
        started.push_back(std::to_string(index + 1) + "/" + std::to_string(count) + " " + song.fileName);
        // Asked for inside the callback, before the song is converted, so this song is itself
        // cancelled and not just the ones after it.
        if (index == stopAt_ && stop_ != nullptr) stop_->RequestStop();
    }
    void SongEnded(const SongOutcome& outcome) override { ended.push_back(outcome.song.fileName); }

    std::vector<std::string> started;
    std::vector<std::string> ended;

private:
    std::size_t stopAt_;
    StopSource* stop_;
};

// Fixture with a disk folder that lists five songs, set up to reach different outcomes. Same, New
// and Mine are whole, Hurt has a marked sector, and Gone is listed without a file behind it. Run
// opens the output folder and converts into it, while RunInto takes a folder that the test already
// holds. Nothing here resets stop_, so a stop once asked for also holds for later runs in the same
// test.
class DiskBatchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        fs::create_directory(disk_);
        WriteFile(disk_ + "/MC500DIR.TNB",
                  MakeDirectoryFile({{0, 1, "Same"}, {1, 1, "New"}, {2, 1, "Hurt"}, {3, 1, "Gone"}, {4, 1, "Mine"}}));
        // Slot 2 is written below with its damage and slot 3 not at all, which is why Gone fails
        // as unreadable.
        for (int slot : {0, 1, 4}) WriteFile(disk_ + "/TNB0000" + std::to_string(slot) + ".SNG", Song(slot));
        // The imager's text over a sector: converted as it stands, and damaged.
        Bytes hurt = Song(2);
        const Bytes marker = BadSectorMarker(512);
        // Makes the file exactly two sectors of 512 bytes, so that the marker fits over the
        // second; without this the copy could run past the end of a shorter file.
        hurt.resize(1024, 0);
        std::copy(marker.begin(), marker.end(), hurt.begin() + 512);
        WriteFile(disk_ + "/TNB00002.SNG", hurt);
        Expected<std::unique_ptr<DiskSource>> opened = OpenDisk(NativePlatform(), disk_);
        ASSERT_TRUE(opened) << Describe(opened.error());
        // Kept by the fixture because every RunInto opens its conversion on this same source.
        source_ = std::move(*opened);
    }

    // Slot 0 gets key 60 and slot 4 gets key 64, so no two slots hold the same song.
    static Bytes Song(int slot) { return BuildSongFile(NotesSong(static_cast<std::uint8_t>(60 + slot))); }

    // The expected bytes for a slot, converted in memory without the disk or the batch. The key
    // must be worked out as in Song, or no comparison would hold.
    Bytes Midi(int slot) {
        NoProgress progress;
        return ConvertInMemory(NotesSong(static_cast<std::uint8_t>(60 + slot)), progress);
    }

    // Each test that calls Run makes out_ first. The folder is opened anew on every call, so a
    // second Run meets the files that the first one left.
    std::vector<SongOutcome> Run(const BatchRules& rules, BatchObserver& observer, const SongFileMaker& make = {}) {
        const Expected<BatchFolder> folder = OpenBatchFolder(NativePlatform(), out_, disk_, rules.dryRun, false);
        EXPECT_TRUE(folder) << Describe(folder.error());
        return RunInto(*folder, rules, observer, make);
    }
    std::vector<SongOutcome> RunInto(const BatchFolder& folder, const BatchRules& rules, BatchObserver& observer,
                                     const SongFileMaker& make = {}) {
        const Expected<DiskConversion> songs = DiskConversion::Open(NativePlatform(), *source_);
        EXPECT_TRUE(songs);
        NoProgress progress;
        // stop_ is the object that a Recorder can also be given, which is how a callback reaches
        // the batch while it runs. The plan is made without an extension, so the files end in
        // .mid.
        return RunDiskBatch(progress, stop_, *songs, PlanSongs(songs->Songs()), folder, rules, observer, make);
    }

    static std::vector<SongFate> Fates(const std::vector<SongOutcome>& outcomes) {
        std::vector<SongFate> fates;
        for (const SongOutcome& outcome : outcomes) fates.push_back(outcome.fate);
        return fates;
    }

    // Must stay above the two paths: members are initialised in the order of declaration, and both
    // paths are built from it.
    TempFolder folder_;
    const std::string disk_ = folder_.PathOf("disk");
    const std::string out_ = folder_.PathOf("out");
    std::unique_ptr<DiskSource> source_;
    StopSource stop_;
};

TEST_F(DiskBatchTest, GivesEachSongItsOutcomeAndKeepsAFileThatDiffers) {
    fs::create_directory(out_);
    // Already holds exactly what slot 0 converts to, so the run has nothing to change there.
    WriteFile(out_ + "/000 Same.mid", Midi(0));
    // A whole MIDI file, but not this song's: someone's, kept.
    WriteFile(out_ + "/004 Mine.mid", Midi(0));
    Recorder recorder;
    const std::vector<SongOutcome> outcomes = Run({}, recorder);

    EXPECT_EQ(Fates(outcomes), (std::vector<SongFate>{SongFate::Unchanged, SongFate::Converted, SongFate::Converted,
                                                      SongFate::Failed, SongFate::Kept}));
    EXPECT_EQ(recorder.started, (std::vector<std::string>{"1/5 000 Same.mid", "2/5 001 New.mid", "3/5 002 Hurt.mid",
                                                          "4/5 003 Gone.mid", "5/5 004 Mine.mid"}));
    // Each song that was started is also ended, the failed and the kept one included.
    EXPECT_EQ(recorder.ended.size(), 5u);
    EXPECT_FALSE(outcomes[1].Damaged());
    EXPECT_TRUE(outcomes[2].Damaged());
    EXPECT_EQ(outcomes[3].error->kind, ErrorKind::FileUnreadable);
    EXPECT_EQ(outcomes[4].error->kind, ErrorKind::DestinationDiffers);
    EXPECT_EQ(outcomes[4].path, out_ + "/004 Mine.mid");

    // The fates show two Converted songs, but the tally counts Hurt under damaged instead: 1
    // converted, 1 unchanged, 1 damaged, 1 kept and 1 failed add up to the five songs.
    const BatchTally tally = TallyOf(outcomes);
    EXPECT_EQ(DescribeTally(tally, "converted"), "1 converted, 1 unchanged, 1 damaged, 1 kept, 1 failed, 0 skipped");
    EXPECT_EQ(ReadFile(out_ + "/001 New.mid"), Midi(1));
    EXPECT_EQ(outcomes[1].report.midi, Midi(1)) << "the bytes stay at hand for a host without files";
    EXPECT_EQ(ReadFile(out_ + "/004 Mine.mid"), Midi(0));
    EXPECT_EQ(Names(out_), (std::set<std::string>{"000 Same.mid", "001 New.mid", "002 Hurt.mid", "004 Mine.mid"}));

    // The first rule lets a file that differs be replaced, so Mine is now Converted. New and Hurt
    // are Unchanged because the run before wrote the same bytes, damage included; Gone still has
    // no file to read.
    const std::vector<SongOutcome> forced = Run({true}, recorder);
    EXPECT_EQ(Fates(forced), (std::vector<SongFate>{SongFate::Unchanged, SongFate::Unchanged, SongFate::Unchanged,
                                                    SongFate::Failed, SongFate::Converted}));
    EXPECT_EQ(ReadFile(out_ + "/004 Mine.mid"), Midi(4));
}

TEST_F(DiskBatchTest, ADryRunDecidesAsARunWouldAndWritesNothing) {
    fs::create_directory(out_);
    // A whole MIDI file, but not this song's: someone's, kept.
    WriteFile(out_ + "/004 Mine.mid", Midi(0));
    Recorder recorder;
    // Replacing is allowed and dryRun is set. The decision is still reported, so Mine counts as
    // Converted with the outcome WouldReplace, while the folder gains no name.
    const std::vector<SongOutcome> outcomes = Run({true, true}, recorder);
    EXPECT_EQ(outcomes[0].report.outcome, FileOutcome::WouldWrite);
    EXPECT_EQ(outcomes[4].report.outcome, FileOutcome::WouldReplace);
    EXPECT_EQ(outcomes[4].fate, SongFate::Converted);
    EXPECT_EQ(Names(out_), (std::set<std::string>{"004 Mine.mid"}));
}

TEST_F(DiskBatchTest, StoppedAsASongBeginsItIsCancelledAndTheRestSkipped) {
    // Index 1 is the second song, so one song is finished before the stop.
    Recorder recorder(1, &stop_);
    fs::create_directory(out_);
    const std::vector<SongOutcome> outcomes = Run({}, recorder);
    EXPECT_EQ(Fates(outcomes), (std::vector<SongFate>{SongFate::Converted, SongFate::Cancelled, SongFate::Skipped,
                                                      SongFate::Skipped, SongFate::Skipped}));
    EXPECT_EQ(recorder.started.size(), 2u) << "nothing begun after the stop";
    // The tally puts the cancelled song with the skipped ones: 1 + 3 = 4.
    EXPECT_EQ(TallyOf(outcomes).skipped, 4);
    EXPECT_EQ(Names(out_), (std::set<std::string>{"000 Same.mid"}));
}

TEST_F(DiskBatchTest, WhatAHostMakesOfEachSongIsWhatItsFileGets) {
    fs::create_directory(out_);
    Recorder recorder;
    // Plays the three answers a host can give: an error fails the song with that error, an empty
    // optional cancels it, and bytes go into the file in place of the MIDI. A song is picked by
    // the lower-case file name that ends its report's text.
    const SongFileMaker make = [](const ConversionReport& song) -> Expected<std::optional<Bytes>> {
        if (song.song.ends_with("(tnb00001.sng)")) return Fail({ErrorKind::SynthUnavailable, {}, 0, "no synth"});
        if (song.song.ends_with("(tnb00004.sng)")) return std::optional<Bytes>();
        // The low byte of the MIDI size goes last, so the check below can see that the maker was
        // handed the converted song.
        return std::optional(Bytes{'m', 'a', 'd', 'e', static_cast<std::uint8_t>(song.midi.size() & 0xFF)});
    };
    const std::vector<SongOutcome> outcomes = Run({}, recorder, make);
    // Neither the failure of song 1 nor that of song 3 ends the batch, and song 4 is cancelled
    // without a stop being asked for. The failed and cancelled songs leave no file.
    EXPECT_EQ(Fates(outcomes), (std::vector<SongFate>{SongFate::Converted, SongFate::Failed, SongFate::Converted,
                                                      SongFate::Failed, SongFate::Cancelled}));
    EXPECT_EQ(outcomes[1].error->kind, ErrorKind::SynthUnavailable);
    const Bytes made = ReadFile(out_ + "/000 Same.mid");
    EXPECT_EQ(made, (Bytes{'m', 'a', 'd', 'e', static_cast<std::uint8_t>(Midi(0).size() & 0xFF)}));
    EXPECT_EQ(Names(out_), (std::set<std::string>{"000 Same.mid", "002 Hurt.mid"}));
}

TEST_F(DiskBatchTest, NoSongIsWrittenOverAnotherDiskOfTheRun) {
    fs::create_directory(out_);
    const std::string other = folder_.Write("out/001 New.mid", {'d', 'i', 's', 'k'});
    Recorder recorder;
    // Replacing is allowed here, so only the list of other disks protects the file. Each entry
    // pairs a name, used in the message, with the files that make up that disk.
    const std::vector<SongOutcome> outcomes =
        Run({true, false, {}, {{"the other disk", DiskFilesAt(NativePlatform(), other)}}}, recorder);
    ASSERT_EQ(outcomes[1].fate, SongFate::Failed);
    EXPECT_EQ(Describe(*outcomes[1].error),
              "refusing to write " + out_ + "/001 New.mid: it is part of the disk the other disk");
    EXPECT_EQ(ReadFile(other), (Bytes{'d', 'i', 's', 'k'}));
    // The refusal concerns one song only; its neighbour is written to the same folder as usual.
    EXPECT_EQ(outcomes[0].fate, SongFate::Converted);
}

TEST_F(DiskBatchTest, TheFolderIsCheckedBeforeTheFirstSong) {
    WriteFile(folder_.PathOf("a file"), {1});
    fs::create_directory(folder_.PathOf("elsewhere"));
    fs::create_directory(folder_.PathOf("box"));
    // The same link appears twice below and only madeForDisk decides: it is accepted as a folder
    // the user named and refused as one made for a disk.
    fs::create_directory_symlink(folder_.PathOf("elsewhere"), folder_.PathOf("box/planted"));
    // The last case spells a folder inside the disk with ".." and "."; it is still recognised, and
    // the message repeats the spelling that was given.
    const struct {
        std::string folder;
        bool madeForDisk;
        std::string said; // empty: usable
    } cases[] = {
        {out_, false, ""},
        {folder_.PathOf("box/planted"), false, ""}, // a folder the user named may be a link
        {folder_.PathOf("box/planted"), true,
         "cannot use the folder " + folder_.PathOf("box/planted") + ": a link is there, and is not followed"},
        {folder_.PathOf("a file"), false, "cannot use the folder " + folder_.PathOf("a file") + ": Not a directory"},
        {disk_, false, "refusing to write into " + disk_ + ": it is the disk " + disk_},
        {disk_ + "/midi", false, "refusing to write into " + disk_ + "/midi: it is inside the disk " + disk_},
        {disk_ + "/../disk/./midi", false,
         "refusing to write into " + disk_ + "/../disk/./midi: it is inside the disk " + disk_},
    };
    for (const auto& c : cases) {
        const Expected<BatchFolder> usable =
            PrepareBatchFolder(NativePlatform(), c.folder, disk_, false, c.madeForDisk);
        EXPECT_EQ(usable ? std::string() : Describe(usable.error()), c.said) << c.folder;
    }
    // Nothing had made out_ before the first case, so preparing it had to create it.
    EXPECT_TRUE(fs::is_directory(out_));
    EXPECT_FALSE(fs::exists(disk_ + "/midi")) << "nothing made inside the disk";
    EXPECT_TRUE(fs::is_empty(folder_.PathOf("elsewhere")));
}

TEST(BatchFolder, FoldersOnTheWayAreMadeThroughThePlatformItWasGiven) {
    const std::string nowhere = "/tembrix-held-in-memory";
    // If this path existed on the real system, the last check could not show that the batch stayed
    // away from it.
    ASSERT_FALSE(fs::exists(nowhere));
    MemoryPlatform memory;
    memory.AddFolder(nowhere);
    for (const bool madeForDisk : {false, true}) {
        // Only the top folder exists in memory, so several levels have to be made in either case.
        // One path also ends in a slash.
        const std::string folder = nowhere + (madeForDisk ? "/box/songs/disk" : "/out/midi/");
        const Expected<BatchFolder> made = PrepareBatchFolder(memory, folder, "/disks/one.img", false, madeForDisk);
        ASSERT_TRUE(made) << Describe(made.error());
        EXPECT_TRUE(made->open);
        const SystemResult<FileInfo> there = memory.Status(folder, false);
        EXPECT_TRUE(there && there.value.kind == FileKind::Folder) << folder;
    }
    // With the top folder read-only, "new" cannot be made in it; the failure on the way must come
    // back as an error.
    memory.SetReadOnly(nowhere, true);
    const Expected<BatchFolder> refused = PrepareBatchFolder(memory, nowhere + "/new/midi", "/d.img", false, false);
    EXPECT_FALSE(refused);
    EXPECT_FALSE(fs::exists(nowhere)) << "the system's own file system is never touched";
}

// Puts a link to `elsewhere` in place of `folder` as the second song begins,
// the folder itself moved to `moved`.
class LinkPlanter final : public BatchObserver {
public:
    LinkPlanter(std::string folder, std::string moved, std::string elsewhere)
        : folder_(std::move(folder)), moved_(std::move(moved)), elsewhere_(std::move(elsewhere)) {}
    void SongStarted(std::size_t index, std::size_t, const PlannedSong&) override {
        // The first song ran with the folder in place; the others run while its path leads
        // elsewhere. The rename keeps the folder itself alive, so whoever holds it open can still
        // write into it.
        if (index != 1) return;
        fs::rename(folder_, moved_);
        fs::create_directory_symlink(elsewhere_, folder_);
    }

private:
    std::string folder_, moved_, elsewhere_;
};

TEST_F(DiskBatchTest, ALinkPlantedWhereTheDisksFolderWasIsNeverWrittenThrough) {
    fs::create_directory(out_);
    fs::create_directory(folder_.PathOf("elsewhere"));
    const std::string own = out_ + "/disk";
    // The dry run goes first: once the real run has made the folder, a dry run could no longer
    // show that it makes none.
    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "a dry run" : "a run");
        const Expected<BatchFolder> folder = PrepareBatchFolder(NativePlatform(), own, disk_, dryRun, true);
        ASSERT_TRUE(folder) << Describe(folder.error());
        EXPECT_EQ(bool(folder->open), !dryRun) << "a dry run makes no folder";
    }
    // The loop's real run left the folder behind, so this also shows that an existing one is
    // accepted. The batch below writes through what is held here.
    const Expected<BatchFolder> folder = PrepareBatchFolder(NativePlatform(), own, disk_, false, true);
    ASSERT_TRUE(folder) << Describe(folder.error());
    LinkPlanter planter(own, out_ + "/moved", folder_.PathOf("elsewhere"));
    // RunInto is needed because Run would open out_ instead of the folder already held.
    const std::vector<SongOutcome> outcomes = RunInto(*folder, {true}, planter);
    EXPECT_EQ(Fates(outcomes), (std::vector<SongFate>{SongFate::Converted, SongFate::Converted, SongFate::Converted,
                                                      SongFate::Failed, SongFate::Converted}));
    EXPECT_TRUE(fs::is_empty(folder_.PathOf("elsewhere"))) << "nothing written through the link";
    // The files of the songs begun after the swap are here too: the batch follows the folder it
    // opened, not whatever its path leads to now.
    EXPECT_EQ(Names(out_ + "/moved"),
              (std::set<std::string>{"000 Same.mid", "001 New.mid", "002 Hurt.mid", "004 Mine.mid"}));
    EXPECT_EQ(ReadFile(out_ + "/moved/004 Mine.mid"), Midi(4));

    // The next run finds the link where its folder goes, and refuses it.
    const Expected<BatchFolder> again = PrepareBatchFolder(NativePlatform(), own, disk_, false, true);
    ASSERT_FALSE(again);
    EXPECT_EQ(Describe(again.error()), "cannot use the folder " + own + ": a link is there, and is not followed");
    EXPECT_TRUE(fs::is_empty(folder_.PathOf("elsewhere")));
}

} // namespace
} // namespace tembrix::test
