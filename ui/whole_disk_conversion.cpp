/*
 * Converts a disk's songs into a folder and words the result for the user. ConvertWholeDisk checks
 * the path, opens the disk, reads its songs and prepares the folder, returning at the first
 * failure with only the reason set. The batch then announces each song through StatusOfSongs, and
 * Sort puts each outcome into the matching list. TellWholeDisk turns those lists into one message
 * and picks its icon.
 */
#include "whole_disk_conversion.h"

#include <memory>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "conversion/describe.h"
#include "conversion/disk_batch.h"
#include "conversion/opened_disk.h"
#include "list_song_list.h"
#include "status_dialog.h"

namespace tembrix {
namespace {

// Puts one song where its outcome says it belongs.
void Sort(WholeDiskOutcome& sorted, const SongOutcome& song) {
    const std::string& name = song.song.fileName;
    // The fates that return here leave the song's report unread; only converted and unchanged
    // songs go on to have their warnings and damage looked at.
    switch (song.fate) {
    case SongFate::Kept: sorted.kept.push_back(name); return;
    case SongFate::Failed: sorted.failed.push_back(Describe(*song.error)); return;
    case SongFate::Skipped:
    case SongFate::Cancelled: sorted.skipped.push_back(name); return;
    case SongFate::Converted:
    case SongFate::Unchanged: break;
    }
    sorted.warnings.insert(sorted.warnings.end(), song.report.warnings.begin(), song.report.warnings.end());
    // Damage outranks the fate: a damaged song is listed under damaged alone, even when its file
    // was unchanged.
    if (song.Damaged())
        sorted.damaged.push_back(DescribeDamage(song.report));
    else
        (song.fate == SongFate::Unchanged ? sorted.unchanged : sorted.converted).push_back(name);
}

// Shows each song on the status dialog as it begins.
class StatusOfSongs final : public BatchObserver {
public:
    explicit StatusOfSongs(StatusDialog& status) : status_(status) {}
    void SongStarted(std::size_t index, std::size_t count, const PlannedSong& song) override {
        // The batch counts from zero and the dialog from one, so index 1 of 5 shows as "Song 2 of
        // 5".
        status_.ShowSong(static_cast<int>(index + 1), static_cast<int>(count), ListedName(song.slot.name));
    }

private:
    StatusDialog& status_;
};

// "Converted: 000 Waltz.mid, 001 March.mid" for names, or a heading over
// one sentence a line; nothing for none.
void AddSection(std::string& text, const char* heading, const std::vector<std::string>& items, bool sentences) {
    if (items.empty()) return;
    if (!sentences) {
        text += fmt::format("\n{}: {}", heading, fmt::join(items, ", "));
        return;
    }
    text += fmt::format("\n{}:", heading);
    for (const std::string& item : items) text += "\n" + Sentence(item);
}

} // namespace

WholeDiskOutcome ConvertWholeDisk(Platform& platform, StatusDialog& status, StopToken stop, const std::string& diskPath,
                                  const std::string& folder, const MidiForm& form) {
    WholeDiskOutcome outcome;
    // Tested before opening, so that an empty path gets the message for a missing disk.
    if (diskPath.empty()) {
        outcome.unusable = DescribeMissingDisk();
        return outcome;
    }
    const Expected<OpenedDisk> disk = OpenedDisk::Open(platform, diskPath);
    if (!disk) {
        outcome.unusable = Describe(disk.error());
        return outcome;
    }
    const Expected<DiskConversion> songs = disk->Songs();
    if (!songs) {
        outcome.unusable = Describe(songs.error());
        return outcome;
    }
    // A folder gone since it was picked is made again, as the command line makes one.
    const Expected<BatchFolder> usable = PrepareBatchFolder(platform, folder, diskPath, false, false);
    if (!usable) {
        outcome.unusable = Describe(usable.error());
        return outcome;
    }
    // Set before the batch is sorted, since Sort appends: the disk's own warnings come ahead of
    // the songs'.
    outcome.warnings = DescribeWarnings(*songs);

    StatusOfSongs shown(status);
    // The dialog goes in twice, as itself and wrapped in `shown`, which passes on the start of
    // each song.
    const std::vector<SongOutcome> songOutcomes =
        RunDiskBatch(status, stop, *songs, PlanSongs(songs->Songs()), *usable, BatchRules{false, false, form}, shown);
    for (const SongOutcome& song : songOutcomes) Sort(outcome, song);
    outcome.tally = TallyOf(songOutcomes);
    return outcome;
}

Telling TellWholeDisk(const WholeDiskOutcome& outcome, const std::string& folder) {
    if (!outcome.unusable.empty()) return {outcome.unusable, MessageIcon::Stop};
    // The converted and unchanged lists are left out of the test on purpose: when nothing but
    // these is filled, the empty text means there is nothing to tell.
    if (outcome.damaged.empty() && outcome.kept.empty() && outcome.failed.empty() && outcome.warnings.empty() &&
        outcome.skipped.empty())
        return {};
    Telling telling;
    // One damaged or failed song is enough for Stop; kept or skipped songs and warnings alone give
    // Exclamation.
    telling.icon = outcome.damaged.empty() && outcome.failed.empty() ? MessageIcon::Exclamation : MessageIcon::Stop;
    // This line feed and the one that opens the first section leave an empty line between the
    // tally and the lists.
    telling.text = fmt::format("{}: {}\n", folder, DescribeTally(outcome.tally, "converted"));
    AddSection(telling.text, "Converted", outcome.converted, false);
    AddSection(telling.text, "Unchanged", outcome.unchanged, false);
    AddSection(telling.text, "Damaged", outcome.damaged, true);
    AddSection(telling.text, "Kept, as they differ from this conversion", outcome.kept, false);
    AddSection(telling.text, "Failed", outcome.failed, true);
    AddSection(telling.text, "Skipped, as Cancel came first", outcome.skipped, false);
    AddSection(telling.text, "Warnings", outcome.warnings, true);
    return telling;
}

} // namespace tembrix
