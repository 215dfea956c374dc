#include "cli/whole_disk_run.h"

#include <filesystem>

#include <fmt/format.h>

#include "cli/conversion_words.h"
#include "cli/input_kind.h"
#include "cli/midi_summary.h"
#include "cli/output_folder.h"
#include "cli/progress_line.h"
#include "conversion/describe.h"
#include "conversion/native_platform.h"
#include "conversion/output_name.h"
#include "engine/utf8_path.h"

namespace tembrix {

namespace {

SongStatus StatusOf(FileOutcome outcome) {
    switch (outcome) {
    case FileOutcome::Written: return SongStatus::Converted;
    case FileOutcome::Unchanged: return SongStatus::Unchanged;
    case FileOutcome::WouldWrite: return SongStatus::WouldConvert;
    case FileOutcome::WouldReplace: return SongStatus::WouldReplace;
    }
    return SongStatus::Converted;
}

// The line a song's file gets on stdout: always in a dry run, else with --verbose.
std::string FileLine(SongStatus status, const std::string& path) {
    switch (status) {
    case SongStatus::Converted: return "wrote " + path;
    case SongStatus::WouldConvert: return "would write " + path;
    case SongStatus::WouldReplace: return "would replace " + path;
    default: return "unchanged " + path;
    }
}

// A run over the songs of one disk into one folder.
class WholeDiskRun {
public:
    WholeDiskRun(CliContext& context, const DiskConversion& songs, const BatchOptions& options)
        : context_(context), songs_(songs), options_(options), progress_(context.err, context.ShowsProgress()) {}

    void Run(const SongRow& disk, DiskOutcome& outcome) {
        const std::vector<UsedSlot>& slots = songs_.Songs();
        const std::vector<std::string> names = DiskOutputNames(slots);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            SongRow row = disk;
            row.slot = slots[i];
            row.output = JoinPath(disk.output, names[i]);
            if (!AbortRequested) {
                progress_.Show(fmt::format("[{}/{}] {}", i + 1, slots.size(), names[i]));
                ConvertOne(row);
            }
            if (row.status == SongStatus::Failed) outcome.status = kExitFailed;
            if (row.status == SongStatus::Skipped) outcome.interrupted = true;
            outcome.rows.push_back(std::move(row));
        }
        progress_.Clear();
    }

private:
    // Leaves `row` skipped when interrupted.
    void ConvertOne(SongRow& row) {
        const ConversionResult result =
            songs_.Convert(context_.statusWindow, row.slot->slotIndex,
                           Destination::Resuming(row.output, options_.force, options_.dryRun, options_.form));
        progress_.Clear();
        if (!result) {
            row.status = SongStatus::Failed;
            row.error = CliMessage(result.error());
            context_.Error(row.error);
            return;
        }
        if (result->cancelled) return;
        for (const std::string& warning : result->warnings) context_.Warning(warning);
        row.status = StatusOf(result->outcome);
        row.damage = result->damage;
        row.recovered = result->recovered;
        if (const std::string damage = DescribeDamage(*result); !damage.empty()) context_.Warning(damage);
        if (options_.measure) {
            const MidiSummary midi = SummarizeMidi(result->midi);
            row.size = result->midi.size();
            row.seconds = SecondsAt(midi, midi.lengthTicks);
        }
        // A dry run's lines are what it was asked for; a real run's are details.
        if (options_.dryRun && !context_.Quiet())
            context_.out << FileLine(row.status, row.output) << '\n';
        else if (!options_.dryRun)
            context_.Detail(FileLine(row.status, row.output));
    }

    CliContext& context_;
    const DiskConversion& songs_;
    const BatchOptions& options_;
    ProgressLine progress_;
};

} // namespace

DiskOutcome ConvertDiskInto(CliContext& context, const std::string& diskPath, const std::string& folder,
                            const BatchOptions& options) {
    DiskOutcome outcome;
    SongRow disk;
    disk.disk = diskPath;
    disk.output = folder;
    if (AbortRequested) {
        outcome.rows.push_back(disk);
        outcome.interrupted = true;
        return outcome;
    }
    const auto unusable = [&](const std::string& error) {
        context.Error(error);
        disk.status = SongStatus::Failed;
        disk.error = error;
        outcome.rows.push_back(disk);
        outcome.status = kExitUnusable;
        return outcome;
    };

    Input input = OpenInput(diskPath, true);
    if (!input.disk) return unusable(Describe(input.error));
    disk.form = input.disk->Form();
    const Expected<DiskConversion> songs = DiskConversion::Open(NativePlatform(), *input.disk);
    if (!songs) return unusable(Describe(songs.error()));
    for (const std::string& warning : songs->Warnings()) context.Warning(warning);

    if (const std::string problem = OutputFolderProblem(folder, options.dryRun); !problem.empty())
        return unusable(problem);

    WholeDiskRun(context, *songs, options).Run(disk, outcome);
    return outcome;
}

} // namespace tembrix
