// A file is put in place only once its bytes would survive a power cut, and
// its folder is synced after; a disk's files share one wait. A name that
// another run of the same conversion filled meanwhile counts as done.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "conversion/commit_batch.h"
#include "conversion/describe.h"
#include "conversion/song_conversion.h"
#include "engine/memory_platform.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/midi_chunks.h"
#include "tests/support/recording_platform.h"

namespace tembrix::test {
namespace {

// Fixture that converts one song held in memory through a RecordingPlatform, which lists syncs and
// commits in order, can make a sync fail and can act just before a commit. The tests prepare and
// inspect files through memory_ directly, so that the recorded calls belong to the conversion or
// the batch.
class DurableCommit : public EngineTest {
protected:
    DurableCommit() { memory_.AddFile("/disk/song.sng", BuildSongFile(song_)); }

    ConversionResult Convert(const Destination& destination) {
        NoProgress status;
        return ConvertSongFile(platform_, status, {}, "/disk/song.sng", destination);
    }
    Bytes Converted() {
        NoProgress status;
        return ConvertInMemory(song_, status);
    }

    // Built by a lambda called on the spot, since one track has to be filled in after the song is
    // made.
    SongSpec song_ = [] {
        SongSpec song;
        song.tracks[0] = {NoteRecord(0, 0, 60, 100, 96), EndRecord()};
        return song;
    }();
    MemoryPlatform memory_;
    // Must stay below memory_, from which it is built.
    RecordingPlatform platform_{memory_};
};

TEST_F(DurableCommit, AFileIsFlushedBeforeItsRenameAndItsFolderAfter) {
    memory_.AddFolder("/out");
    // A path that was typed and one that resumes take different settings but must keep the same
    // order of calls.
    for (const Destination& destination :
         {Destination{"/out/typed.mid"}, Destination::Resuming("/out/ours.mid", false)}) {
        platform_.calls.clear();
        const ConversionResult result = Convert(destination);
        ASSERT_TRUE(result) << Describe(result.error());
        // Were the rename to reach the disk before the data, a power cut could leave the name on a
        // partial file; without the folder sync the rename itself could be lost.
        EXPECT_EQ(platform_.calls,
                  (std::vector<std::string>{"sync data", "commit " + destination.path, "sync folder /out"}));
        EXPECT_EQ(memory_.Bytes(destination.path), Converted());
    }
}

TEST_F(DurableCommit, ABatchWaitsOnceForAllItsFilesThenRenamesThemAndSyncsTheFolder) {
    memory_.AddFolder("/out");
    CommitBatch batch;
    for (const char* name : {"/out/a.mid", "/out/b.mid", "/out/c.mid"}) {
        // Passing the batch makes the conversion stop short of its commit and report Held. The
        // batch has to live until its Commit puts the files in place.
        const ConversionResult held = Convert(Destination::Resuming(name, false, false, {}, &batch));
        ASSERT_TRUE(held) << Describe(held.error());
        EXPECT_EQ(held->outcome, FileOutcome::Held);
        EXPECT_FALSE(memory_.Bytes(name)) << "nothing under the name before the batch commits";
    }
    // Three files are held and none has waited for the disk yet.
    EXPECT_TRUE(platform_.calls.empty());
    const std::vector<CommitBatch::Placed> placed = batch.Commit();
    ASSERT_EQ(placed.size(), 3u);
    for (const CommitBatch::Placed& file : placed) {
        EXPECT_TRUE(file.result) << file.path;
        EXPECT_EQ(memory_.Bytes(file.path), Converted());
    }
    // One sync of the file system replaces three data syncs, and one folder sync follows all the
    // renames: 5 calls, where three files converted alone would take 3 x 3 = 9.
    EXPECT_EQ(platform_.calls,
              (std::vector<std::string>{"sync file system of /out", "commit /out/a.mid", "commit /out/b.mid",
                                        "commit /out/c.mid", "sync folder /out"}));
    EXPECT_TRUE(batch.Empty());
}

TEST_F(DurableCommit, ANameFilledMeanwhileWithTheSameBytesIsUnchangedAndWithOthersKept) {
    memory_.AddFolder("/out");
    CommitBatch batch;
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same ? "the same bytes" : "other bytes");
        const Bytes racing = same ? Converted() : AnotherMidiFile();
        // Fills the name just before the commit, after the conversion found it free, as a second
        // run would. The lambda refers to `racing`, which lives for one turn of the loop, so it is
        // set anew each turn before anything converts.
        platform_.beforeCommit = [&](const std::string& target) { memory_.AddFile(target, racing); };
        const std::string alone = same ? "/out/same.mid" : "/out/other.mid";
        const ConversionResult result = Convert(Destination::Resuming(alone, false));
        if (same) {
            ASSERT_TRUE(result) << Describe(result.error());
            EXPECT_EQ(result->outcome, FileOutcome::Unchanged);
        } else {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().kind, ErrorKind::DestinationExists);
        }
        EXPECT_EQ(memory_.Bytes(alone), racing);

        // The same race through a batch. One batch serves both turns, since its Commit leaves it
        // empty.
        const std::string batched = alone + ".batched";
        ASSERT_TRUE(Convert(Destination::Resuming(batched, false, false, {}, &batch)));
        const std::vector<CommitBatch::Placed> placed = batch.Commit();
        ASSERT_EQ(placed.size(), 1u);
        // Equal bytes count as success with `unchanged` set; other bytes are an error, and the
        // file that got there first stays.
        EXPECT_EQ(bool(placed[0].result), same);
        EXPECT_EQ(placed[0].unchanged, same);
        EXPECT_EQ(memory_.Bytes(batched), racing);
    }
}

TEST_F(DurableCommit, AFlushThatFailsPutsNothingInPlaceAndTheOldFileStays) {
    memory_.AddFolder("/out");
    platform_.dataSyncFails = EIO;
    const Bytes old = AnotherMidiFile();
    const struct {
        const char* label;
        Destination destination;
        bool existing;
        const char* leaves;
    } cases[] = {
        {"typed, over a file", Destination{"/out/typed.mid"}, true, "the file that was there is kept"},
        {"typed, new", Destination{"/out/new.mid"}, false, "no file was made"},
        {"ours, replacing a file", Destination::Resuming("/out/ours.mid", true), true,
         "the file that was there is kept"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Only the replacing cases start with a file. The new name must still be absent after the
        // failure, which the last check of the loop expects as nullopt.
        if (c.existing) memory_.AddFile(c.destination.path, old);
        platform_.calls.clear();
        const ConversionResult result = Convert(c.destination);
        ASSERT_FALSE(result);
        // The kind every failed write has: the hosts' exit status and wording follow from it.
        EXPECT_EQ(result.error().kind, ErrorKind::WriteFailed);
        EXPECT_EQ(result.error().systemError, EIO);
        EXPECT_EQ(Describe(result.error()),
                  "writing " + c.destination.path + " failed: Input/output error; " + c.leaves);
        EXPECT_EQ(platform_.calls, std::vector<std::string>{"sync data"}) << "no rename after a failed flush";
        EXPECT_EQ(memory_.Bytes(c.destination.path), c.existing ? std::optional<Bytes>(old) : std::nullopt);
    }
    // Sorted so that the check does not depend on the order of the listing. new.mid is missing
    // because its failed write made no file.
    std::vector<std::string> names = memory_.ListFolder("/out").value;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ours.mid", "typed.mid"})) << "no temporary file is left";
}

TEST_F(DurableCommit, ABatchWhoseFlushFailsRenamesNoneOfItsFiles) {
    memory_.AddFolder("/out");
    const Bytes old = AnotherMidiFile();
    memory_.AddFile("/out/b.mid", old);
    // EIO says the sync of the whole file system was tried and failed, so nothing else is
    // attempted for the data. ENOSYS says there is no such call, so each file is synced by itself:
    // two files, two "sync data". Neither case reaches a commit, yet the folder is synced in both.
    const struct {
        const char* label;
        int fileSystemSyncFails;
        int dataSyncFails;
        std::vector<std::string> calls;
    } cases[] = {
        {"the one wait for all fails", EIO, 0, {"sync file system of /out", "sync folder /out"}},
        {"no wait for all, and each file's own fails",
         ENOSYS,
         EIO,
         {"sync file system of /out", "sync data", "sync data", "sync folder /out"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        platform_.fileSystemSyncFails = c.fileSystemSyncFails;
        platform_.dataSyncFails = c.dataSyncFails;
        CommitBatch batch;
        // Replacing is allowed, so b.mid would be overwritten if the flush worked, while a.mid is
        // new.
        for (const char* name : {"/out/a.mid", "/out/b.mid"})
            ASSERT_TRUE(Convert(Destination::Resuming(name, true, false, {}, &batch)));
        // Cleared after the conversions, so that the calls compared are those of Commit alone.
        platform_.calls.clear();
        const std::vector<CommitBatch::Placed> placed = batch.Commit();
        ASSERT_EQ(placed.size(), 2u);
        for (const CommitBatch::Placed& file : placed) {
            ASSERT_FALSE(file.result) << file.path;
            EXPECT_EQ(file.result.error().kind, ErrorKind::WriteFailed);
            EXPECT_EQ(file.result.error().systemError, EIO);
        }
        // Results come in the order the files were added, so the second one is b.mid, the file
        // with old contents to keep.
        EXPECT_EQ(Describe(placed[1].result.error()),
                  "writing /out/b.mid failed: Input/output error; the file that was there is kept");
        EXPECT_EQ(platform_.calls, c.calls);
        EXPECT_FALSE(memory_.Bytes("/out/a.mid"));
        EXPECT_EQ(memory_.Bytes("/out/b.mid"), old);
        // Neither held file may leave a temporary name behind, which would also upset the second
        // turn of the loop.
        EXPECT_EQ(memory_.ListFolder("/out").value, std::vector<std::string>{"b.mid"});
    }
}

} // namespace
} // namespace tembrix::test
