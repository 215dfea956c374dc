#include "cli/whole_disk_run.h"

#include <cerrno>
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
    case FileOutcome::Held: return SongStatus::Converted;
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

// What a song's conversion says, held until its file is in place so that
// the songs speak in their order.
struct Said {
    enum class Kind { Error, Warning, Detail, Out };
    Kind kind;
    std::string text;
};

// A run over the songs of one disk into one folder.
class WholeDiskRun {
public:
    WholeDiskRun(CliContext& context, const DiskConversion& songs, const BatchOptions& options)
        : context_(context), songs_(songs), options_(options), progress_(context.err, context.ShowsProgress()),
          batch_(NativePlatform()) {}

    void Run(const SongRow& disk, DiskOutcome& outcome) {
        const std::vector<UsedSlot>& slots = songs_.Songs();
        const std::vector<std::string> names = DiskOutputNames(slots);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            SongRow row = disk;
            row.slot = slots[i];
            row.output = JoinPath(disk.output, names[i]);
            said_.emplace_back();
            if (!context_.stop.StopRequested()) {
                progress_.Show(fmt::format("[{}/{}] {}", i + 1, slots.size(), names[i]));
                bool held = ConvertOne(row, said_.back());
                if (!held && outOfDescriptors_ && !batch_.Empty()) {
                    // Each held file keeps a descriptor: put them in place, then try again.
                    said_.pop_back();
                    Place(outcome);
                    said_.emplace_back();
                    row.status = SongStatus::Skipped;
                    row.error.clear();
                    held = ConvertOne(row, said_.back());
                }
                if (held) held_.push_back(outcome.rows.size());
            }
            outcome.rows.push_back(std::move(row));
            if (batch_.Full()) Place(outcome);
        }
        // What was written before an interruption is whole: it is put in place too.
        Place(outcome);
        progress_.Clear();
        for (const SongRow& row : outcome.rows) {
            if (row.status == SongStatus::Failed) outcome.status = kExitFailed;
            if (row.status == SongStatus::Skipped) outcome.interrupted = true;
        }
    }

private:
    // Puts the held files in place, all flushed to the disk in one wait,
    // then says what the songs since the last time have to say.
    void Place(DiskOutcome& outcome) {
        const std::vector<CommitBatch::Placed> placed = batch_.Commit();
        for (std::size_t i = 0; i < placed.size(); ++i) {
            SongRow& row = outcome.rows[held_[i]];
            std::vector<Said>& said = said_[held_[i] - saidFrom_];
            if (!placed[i].result) {
                row.status = SongStatus::Failed;
                row.error = CliMessage(placed[i].result.error());
                said.push_back({Said::Kind::Error, row.error});
                continue;
            }
            if (placed[i].unchanged) row.status = SongStatus::Unchanged;
            said.push_back({Said::Kind::Detail, FileLine(row.status, row.output)});
        }
        held_.clear();
        progress_.Clear();
        for (const std::vector<Said>& song : said_)
            for (const Said& line : song) {
                switch (line.kind) {
                case Said::Kind::Error: context_.Error(line.text); break;
                case Said::Kind::Warning: context_.Warning(line.text); break;
                case Said::Kind::Detail: context_.Detail(line.text); break;
                case Said::Kind::Out: context_.out << line.text << '\n'; break;
                }
            }
        saidFrom_ += said_.size();
        said_.clear();
    }

    // Leaves `row` skipped when interrupted. True when its file is held in the batch.
    bool ConvertOne(SongRow& row, std::vector<Said>& said) {
        const ConversionResult result =
            songs_.Convert(context_.progress, context_.stop, row.slot->slotIndex,
                           Destination::Resuming(row.output, options_.force, options_.dryRun, options_.form, &batch_));
        outOfDescriptors_ = !result && result.error().systemError == EMFILE;
        if (!result) {
            row.status = SongStatus::Failed;
            row.error = CliMessage(result.error());
            said.push_back({Said::Kind::Error, row.error});
            return false;
        }
        if (result->cancelled) return false;
        for (const std::string& warning : result->warnings) said.push_back({Said::Kind::Warning, warning});
        row.status = StatusOf(result->outcome);
        row.damage = DescribeDamage(result->damage, result->damagedFile);
        row.recovered = result->recovered;
        if (const std::string damage = DescribeDamage(*result); !damage.empty())
            said.push_back({Said::Kind::Warning, damage});
        if (result->replacedIncomplete && !options_.dryRun)
            said.push_back(
                {Said::Kind::Warning,
                 fmt::format("{} was not a complete MIDI file, as a run cut short leaves one; it is replaced",
                             row.output)});
        if (options_.measure) {
            const MidiSummary midi = SummarizeMidi(result->midi);
            row.size = result->midi.size();
            row.seconds = SecondsAt(midi, midi.lengthTicks);
        }
        // A dry run's lines are what it was asked for; a real run's are details, once in place.
        if (options_.dryRun && !context_.Quiet())
            said.push_back({Said::Kind::Out, FileLine(row.status, row.output)});
        else if (!options_.dryRun && result->outcome != FileOutcome::Held)
            said.push_back({Said::Kind::Detail, FileLine(row.status, row.output)});
        return result->outcome == FileOutcome::Held;
    }

    CliContext& context_;
    const DiskConversion& songs_;
    const BatchOptions& options_;
    ProgressLine progress_;
    CommitBatch batch_;
    std::vector<std::size_t> held_;       // the rows whose files the batch holds, in its order
    std::vector<std::vector<Said>> said_; // what the rows from saidFrom_ on have to say
    std::size_t saidFrom_ = 0;
    bool outOfDescriptors_ = false; // the last conversion failed for want of a descriptor
};

// Whether every song's file is there already with this conversion's bytes,
// as a folder that takes no files (mounted read-only, say) may well hold.
bool AllAlreadyThere(CliContext& context, const DiskConversion& songs, const std::string& folder,
                     const BatchOptions& options) {
    const std::vector<UsedSlot>& slots = songs.Songs();
    const std::vector<std::string> names = DiskOutputNames(slots);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const ConversionResult result =
            songs.Convert(context.progress, context.stop, slots[i].slotIndex,
                          Destination::Resuming(JoinPath(folder, names[i]), options.force, true, options.form));
        if (!result || result->cancelled || result->outcome != FileOutcome::Unchanged) return false;
    }
    return true;
}

} // namespace

DiskOutcome ConvertDiskInto(CliContext& context, const std::string& diskPath, const std::string& folder,
                            const BatchOptions& options) {
    DiskOutcome outcome;
    SongRow disk;
    disk.disk = diskPath;
    disk.output = folder;
    if (context.stop.StopRequested()) {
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

    if (const std::string problem = OutputFolderProblem(folder, options.dryRun);
        !problem.empty() && !AllAlreadyThere(context, *songs, folder, options))
        return unusable(problem);

    WholeDiskRun(context, *songs, options).Run(disk, outcome);
    return outcome;
}

} // namespace tembrix
