// A folder converted again: what is there already decides what is written.
#include "conversion/song_conversion.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <set>

#include "conversion/native_platform.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/case_name.h"
#include "tests/support/file_bytes.h"
#include "tests/support/folder_names.h"
#include "tests/support/midi_chunks.h"
#include "tests/support/temp_folder.h"

namespace tembrix::test {
namespace {

using case_name::PrintTo;

namespace fs = std::filesystem;

// Built anew by each caller: one copy is converted in memory to get the expected bytes and another
// is written to disk as the input, so both must come out the same.
SongSpec Song() {
    SongSpec song;
    song.tracks[0] = {NoteRecord(0, 0, 60, 100, 96), EndRecord()};
    return song;
}

// Differs stands for a whole MIDI file of another song, while CutShort is this song's own file
// without its last byte. That sets apart a file worth keeping from the remains of a broken run.
enum class There { Nothing, Same, Differs, Empty, CutShort, LinkToSame, Folder };
enum class Left { Nothing, Conversion, Old, Link, Folder }; // what the name holds afterwards

struct Row {
    const char* name;
    There there;
    bool force;
    bool dryRun;
    // Decides which half of the checks runs: with a value the conversion must succeed with it,
    // without one it must fail with the kind in the next field.
    std::optional<FileOutcome> outcome; // nothing: refused with `refused`
    ErrorKind refused;
    Left left;
};

class ResumedFile : public ::testing::TestWithParam<Row> {};

TEST_P(ResumedFile, WritesOnlyWhatIsMissingOrAllowedToChange) {
    const Row& row = GetParam();
    TempFolder folder;
    NoProgress status;
    const Bytes midi = ConvertInMemory(Song(), status);
    const std::string song = folder.Write("song.sng", BuildSongFile(Song()));
    const std::string out = folder.PathOf("000 Song.mid");
    // Holds exactly the bytes the conversion gives, so a comparison that followed the link would
    // find nothing to change. The rows with a link expect otherwise.
    const std::string target = folder.Write("target.mid", midi); // what a link points at
    switch (row.there) {
    case There::Nothing: break;
    case There::Same: folder.Write("000 Song.mid", midi); break;
    case There::Differs: folder.Write("000 Song.mid", AnotherMidiFile()); break;
    case There::Empty: folder.Write("000 Song.mid", {}); break;
    // One byte short is enough: the last chunk then claims more than the file holds.
    case There::CutShort: folder.Write("000 Song.mid", Bytes(midi.begin(), midi.end() - 1)); break;
    case There::LinkToSame: fs::create_symlink(target, out); break;
    case There::Folder: fs::create_directory(out); break;
    }
    // Looks at the name itself and not at what a link points to. Where nothing is there the call
    // fails and the zeros stay, which does no harm because the value is read only for rows that
    // end as unchanged.
    struct stat before {};
    ::lstat(out.c_str(), &before);

    const ConversionResult result =
        ConvertSongFile(NativePlatform(), status, {}, song, Destination::Resuming(out, row.force, row.dryRun));
    if (row.outcome) {
        ASSERT_TRUE(result) << static_cast<int>(result.error().kind);
        EXPECT_EQ(result->outcome, *row.outcome);
        EXPECT_EQ(result->destination, out);
        EXPECT_EQ(result->midi, midi) << "the bytes come back, for a report";
        // Set only for the remains of a broken run. A whole file that differs, replaced because
        // force was given, does not count as incomplete.
        EXPECT_EQ(result->replacedIncomplete, row.there == There::Empty || row.there == There::CutShort);
    } else {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, row.refused);
        EXPECT_EQ(result.error().path, out);
    }
    switch (row.left) {
    // Asks about the name itself, so that even a link to nothing would count as something left
    // there.
    case Left::Nothing: EXPECT_FALSE(fs::exists(fs::symlink_status(out))); break;
    case Left::Conversion:
        // Checked on its own because reading goes through a link: one to the right bytes would
        // pass the next line.
        EXPECT_FALSE(fs::is_symlink(out));
        EXPECT_EQ(ReadFile(out), midi);
        break;
    case Left::Old: EXPECT_EQ(ReadFile(out), AnotherMidiFile()); break;
    case Left::Link: EXPECT_TRUE(fs::is_symlink(out)); break;
    case Left::Folder: EXPECT_TRUE(fs::is_directory(out)); break;
    }
    // A refused row has no outcome and so never equals this one. The inode would change if a new
    // file had been put under the name, and the time of change if the old one had been written in
    // place.
    if (row.outcome == FileOutcome::Unchanged) {
        struct stat after {};
        ::lstat(out.c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino) << "not written again";
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
    EXPECT_EQ(ReadFile(target), midi) << "a link is never followed";
    std::set<std::string> expected{"song.sng", "target.mid"};
    if (row.left != Left::Nothing) expected.insert("000 Song.mid");
    EXPECT_EQ(Names(folder.Path()), expected) << "no temporary file is left";
}

constexpr ErrorKind kNone = ErrorKind::SongUnreadable; // unused where there is an outcome
using O = FileOutcome;
// Force turns the refusal of a different file or a link into a replacement, but never that of a
// folder. A dry run gives the same refusals as a real one; where a real run would write, it
// reports WouldWrite or WouldReplace and leaves the name as it was. A file that already matches is
// unchanged whatever the two flags say.
INSTANTIATE_TEST_SUITE_P(
    Rows, ResumedFile,
    ::testing::Values(
        Row{"NewIsWritten", There::Nothing, false, false, O::Written, kNone, Left::Conversion},
        Row{"NewInADryRun", There::Nothing, false, true, O::WouldWrite, kNone, Left::Nothing},
        Row{"SameIsUnchanged", There::Same, false, false, O::Unchanged, kNone, Left::Conversion},
        Row{"SameIsUnchangedWhenForced", There::Same, true, false, O::Unchanged, kNone, Left::Conversion},
        Row{"SameInADryRun", There::Same, false, true, O::Unchanged, kNone, Left::Conversion},
        Row{"DifferentIsKept", There::Differs, false, false, {}, ErrorKind::DestinationDiffers, Left::Old},
        // What a crash or a power cut leaves of an earlier run is replaced.
        Row{"EmptyIsReplaced", There::Empty, false, false, O::Written, kNone, Left::Conversion},
        Row{"CutShortIsReplaced", There::CutShort, false, false, O::Written, kNone, Left::Conversion},
        Row{"DifferentIsKeptInADryRun", There::Differs, false, true, {}, ErrorKind::DestinationDiffers, Left::Old},
        Row{"DifferentIsReplacedWhenForced", There::Differs, true, false, O::Written, kNone, Left::Conversion},
        Row{"DifferentInAForcedDryRun", There::Differs, true, true, O::WouldReplace, kNone, Left::Old},
        Row{"ALinkIsNeverTheSame", There::LinkToSame, false, false, {}, ErrorKind::DestinationExists, Left::Link},
        Row{"ALinkIsReplacedWhenForced", There::LinkToSame, true, false, O::Written, kNone, Left::Conversion},
        Row{"ALinkInAForcedDryRun", There::LinkToSame, true, true, O::WouldReplace, kNone, Left::Link},
        Row{"AFolderIsRefused", There::Folder, true, false, {}, ErrorKind::DestinationNotAFile, Left::Folder},
        Row{"AFolderIsRefusedInADryRun", There::Folder, true, true, {}, ErrorKind::DestinationNotAFile, Left::Folder}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ResumedFileCancel, ACancelledConversionWritesNothing) {
    TempFolder folder;
    const std::string song = folder.Write("song.sng", BuildSongFile(Song()));
    const std::string out = folder.PathOf("000 Song.mid");
    for (const bool force : {false, true}) {
        // Made anew for each pass, so that the stop from the first does not carry over into the
        // second.
        RecordingProgress status;
        status.stopAtPoll = 1;
        const ConversionResult result =
            ConvertSongFile(NativePlatform(), status, status.stop, song, Destination::Resuming(out, force));
        // Being cancelled is a result and not an error, and the result still names the destination
        // although nothing was written there.
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->cancelled);
        EXPECT_EQ(result->destination, out);
        // Neither the output nor a temporary file may be there, with or without force.
        EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"song.sng"});
    }
}

} // namespace
} // namespace tembrix::test
