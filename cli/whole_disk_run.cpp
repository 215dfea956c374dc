/*
 * Converts one disk's songs into one folder and gathers what became of them into rows, a tally and
 * an exit status. ConvertDiskInto opens the disk, reads its songs, opens the folder and checks
 * that it takes files, and only then runs the batch; a stop before that leaves one row for the
 * whole disk. SongWords speaks of the songs while the batch runs, RowOf makes their rows
 * afterwards, and both name a song's fate through StatusOf.
 */
#include "cli/whole_disk_run.h"

#include <fmt/format.h>

#include "cli/conversion_words.h"
#include "cli/disk_songs.h"
#include "cli/input_kind.h"
#include "cli/midi_summary.h"
#include "cli/progress_line.h"
#include "conversion/describe.h"
#include "conversion/native_platform.h"

namespace tembrix {

namespace {

// A dry run's songs have the fate Converted too, and the report's file outcome tells them from
// written ones. A song cancelled part way counts as skipped, like one not reached.
SongStatus StatusOf(const SongOutcome& outcome) {
    switch (outcome.fate) {
    case SongFate::Converted:
        if (outcome.report.outcome == FileOutcome::WouldWrite) return SongStatus::WouldConvert;
        if (outcome.report.outcome == FileOutcome::WouldReplace) return SongStatus::WouldReplace;
        return SongStatus::Converted;
    case SongFate::Unchanged: return SongStatus::Unchanged;
    case SongFate::Kept: return SongStatus::Kept;
    case SongFate::Failed: return SongStatus::Failed;
    case SongFate::Skipped:
    case SongFate::Cancelled: return SongStatus::Skipped;
    }
    return SongStatus::Failed;
}

// The line a song's file gets on stdout: always in a dry run, else with --verbose.
std::string FileLine(SongStatus status, const std::string& path) {
    // Unchanged takes the default, as would any status not named here. SongEnded asks for a line
    // only after turning away outcomes with an error and cancelled ones.
    switch (status) {
    case SongStatus::Converted: return "wrote " + path;
    case SongStatus::WouldConvert: return "would write " + path;
    case SongStatus::WouldReplace: return "would replace " + path;
    default: return "unchanged " + path;
    }
}

// Says each song as it ends, and shows the one being converted.
class SongWords final : public BatchObserver {
public:
    SongWords(const CliContext& context, const BatchOptions& options)
        : context_(context), options_(options), progress_(context.err, context.ShowsProgress()) {}

    void SongStarted(std::size_t index, std::size_t count, const PlannedSong& song) override {
        // `index` counts from 0, so the first of 12 songs shows as [1/12].
        progress_.Show(fmt::format("[{}/{}] {}", index + 1, count, song.fileName));
    }

    void SongEnded(const SongOutcome& outcome) override {
        // The progress text goes first, so that the messages below do not share its line.
        progress_.Clear();
        if (outcome.error) {
            context_.Error(CliMessage(*outcome.error));
            return;
        }
        if (outcome.fate == SongFate::Cancelled) return;
        for (const std::string& warning : outcome.report.warnings) context_.Warning(warning);
        if (const std::string damage = DescribeDamage(outcome.report); !damage.empty()) context_.Warning(damage);
        // In a dry run nothing has been replaced, so the sentence would be untrue.
        if (outcome.report.replacedIncomplete && !options_.dryRun)
            context_.Warning(fmt::format(
                "{} was not a complete MIDI file, as a run cut short leaves one; it is replaced", outcome.path));
        // A dry run's lines are what it was asked for; a real run's are details.
        const std::string line = FileLine(StatusOf(outcome), outcome.path);
        if (options_.dryRun && !context_.Quiet())
            context_.out << line << '\n';
        else if (!options_.dryRun)
            context_.Detail(line);
    }

private:
    // Both are held by reference and must outlive this object, which ConvertDiskInto keeps for the
    // length of one batch.
    const CliContext& context_;
    const BatchOptions& options_;
    ProgressLine progress_;
};

// Whether every song's file is there already with this conversion's bytes,
// as a folder that takes no files (mounted read-only, say) may well hold.
bool AllAlreadyThere(CliContext& context, const DiskConversion& songs, const std::string& folder,
                     const BatchOptions& options) {
    // Converts song after song to compare, and gives up at the first that fails, is cancelled or
    // comes out as anything but Unchanged. A disk without songs counts as all there.
    for (const PlannedSong& song : PlanSongs(songs.Songs())) {
        const ConversionResult result = songs.Convert(
            context.progress, context.stop, song.slot.slotIndex,
            Destination::Resuming(PathInFolder(folder, song.fileName), options.force, true, options.form));
        if (!result || result->cancelled || result->outcome != FileOutcome::Unchanged) return false;
    }
    return true;
}

// Starts from the disk's row, so its name and form carry over, while the folder in `output` gives
// way to the song's own file.
SongRow RowOf(const SongRow& disk, const SongOutcome& outcome, bool measure) {
    SongRow row = disk;
    row.slot = outcome.song.slot;
    row.output = outcome.path;
    row.status = StatusOf(outcome);
    if (outcome.error) row.error = CliMessage(*outcome.error);
    // For other fates the damage and recovery stay empty and the size and length unset, so a
    // report shows no figures for a song that was not converted.
    if (outcome.fate != SongFate::Converted && outcome.fate != SongFate::Unchanged) return row;
    row.damage = DescribeDamage(outcome.report.damage, outcome.report.damagedFile);
    row.recovered = DescribeRecovered(outcome.report);
    if (measure) {
        // Measured from the bytes held in the report, without reading the file back; the length is
        // the time at the last tick.
        const MidiSummary midi = SummarizeMidi(outcome.report.midi);
        row.size = outcome.report.midi.size();
        row.seconds = SecondsAt(midi, midi.lengthTicks);
    }
    return row;
}

} // namespace

DiskOutcome ConvertDiskInto(CliContext& context, const DiskTarget& target, const BatchOptions& options) {
    DiskOutcome outcome;
    SongRow disk;
    disk.disk = target.path;
    disk.output = target.folder;
    // The row still has its default status, Skipped, and the exit status stays kExitOk:
    // `interrupted` alone tells the caller that the disk was not started.
    if (context.stop.StopRequested()) {
        outcome.rows.push_back(disk);
        outcome.interrupted = true;
        return outcome;
    }
    // Adds the disk's row and returns a copy of the outcome, so each use must be followed by a
    // return: a second call would list the disk twice.
    const auto unusable = [&](const std::string& error) {
        context.Error(error);
        disk.status = SongStatus::Failed;
        disk.error = error;
        outcome.rows.push_back(disk);
        outcome.status = kExitUnusable;
        return outcome;
    };

    Input input = OpenInput(target.path, true);
    if (!input.disk) return unusable(Describe(input.error));
    disk.form = input.disk->Form();
    const Expected<DiskConversion> songs = DiskSongs(context, *input.disk);
    if (!songs) return unusable(Describe(songs.error()));

    const Expected<BatchFolder> folder =
        OpenBatchFolder(NativePlatform(), target.folder, target.path, options.dryRun, target.folderOfItsOwn);
    if (!folder) return unusable(Describe(folder.error()));
    // The costly comparison runs only when the folder takes no files. If every song is there
    // already, the batch goes ahead and can report them unchanged instead of refusing the disk.
    if (const Expected<void> takes = CheckBatchFolderTakesFiles(NativePlatform(), *folder, options.dryRun);
        !takes && !AllAlreadyThere(context, *songs, target.folder, options))
        return unusable(Describe(takes.error()));

    // Filled by position: `force` and `dryRun` are both bool, so exchanging them would still
    // compile.
    BatchRules rules{options.force, options.dryRun, options.form, target.otherDisks};
    SongWords words(context, options);
    const std::vector<SongOutcome> songOutcomes =
        RunDiskBatch(context.progress, context.stop, *songs, PlanSongs(songs->Songs()), *folder, rules, words);
    outcome.tally = TallyOf(songOutcomes);
    // One failed or kept song settles the exit status, and later successes do not reset it.
    // Interruption is noted apart: fates Converted, Kept and Skipped give three rows, kExitFailed
    // and `interrupted` set.
    for (const SongOutcome& song : songOutcomes) {
        outcome.rows.push_back(RowOf(disk, song, options.measure));
        if (song.fate == SongFate::Failed || song.fate == SongFate::Kept) outcome.status = kExitFailed;
        if (song.fate == SongFate::Skipped || song.fate == SongFate::Cancelled) outcome.interrupted = true;
    }
    return outcome;
}

} // namespace tembrix
