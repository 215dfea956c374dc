#include "whole_disk_conversion.h"

#include <cerrno>
#include <filesystem>
#include <memory>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "conversion/describe.h"
#include "conversion/native_platform.h"
#include "conversion/output_name.h"
#include "conversion/song_conversion.h"
#include "disk/disk_source.h"
#include "disk/song_list.h"
#include "list_song_list.h"
#include "status_dialog.h"

namespace tembrix {
namespace {

namespace fs = std::filesystem;

// Puts one song, by its file `name`, where its result says it belongs.
void Sort(WholeDiskOutcome& outcome, const ConversionResult& result, const std::string& name) {
    if (!result && result.error().kind == ErrorKind::DestinationDiffers) {
        outcome.kept.push_back(name);
        return;
    }
    if (!result) {
        outcome.failed.push_back(Describe(result.error()));
        return;
    }
    if (result->cancelled) {
        outcome.skipped.push_back(name);
        return;
    }
    outcome.warnings.insert(outcome.warnings.end(), result->warnings.begin(), result->warnings.end());
    if (!result->damage.empty())
        outcome.damaged.push_back(DescribeDamage(*result));
    else
        (result->outcome == FileOutcome::Unchanged ? outcome.unchanged : outcome.converted).push_back(name);
}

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

WholeDiskOutcome ConvertWholeDisk(StatusDialog& status, StopToken stop, const std::string& diskPath,
                                  const std::string& folder, const MidiForm& form) {
    WholeDiskOutcome outcome;
    if (diskPath.empty()) {
        outcome.unusable = kMissingDiskMessage;
        return outcome;
    }
    const Expected<std::unique_ptr<DiskSource>> disk = OpenDisk(NativePlatform(), diskPath);
    if (!disk) {
        outcome.unusable = Describe(disk.error());
        return outcome;
    }
    const Expected<DiskConversion> songs = DiskConversion::Open(NativePlatform(), **disk);
    if (!songs) {
        outcome.unusable = Describe(songs.error());
        return outcome;
    }
    // A folder gone since it was picked is made again, as the command line makes one.
    std::error_code made;
    if (!fs::is_directory(folder) && (fs::exists(folder) || !fs::create_directories(folder, made))) {
        outcome.unusable = Describe({ErrorKind::DestinationUnavailable, folder, made ? made.value() : ENOTDIR});
        return outcome;
    }
    outcome.warnings = songs->Warnings();

    const std::vector<UsedSlot>& listed = songs->Songs();
    const std::vector<std::string> names = DiskOutputNames(listed);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (stop.StopRequested()) {
            outcome.skipped.push_back(names[i]);
            continue;
        }
        status.ShowSong(static_cast<int>(i + 1), static_cast<int>(listed.size()), ListedName(listed[i].name));
        const std::string path = (fs::path(folder) / names[i]).string();
        Sort(outcome,
             songs->Convert(status, stop, listed[i].slotIndex, Destination::Resuming(path, false, false, form)),
             names[i]);
    }
    return outcome;
}

Telling TellWholeDisk(const WholeDiskOutcome& outcome, const std::string& folder) {
    if (!outcome.unusable.empty()) return {outcome.unusable, MessageIcon::Stop};
    if (outcome.damaged.empty() && outcome.kept.empty() && outcome.failed.empty() && outcome.warnings.empty())
        return {};
    Telling telling;
    telling.icon = outcome.damaged.empty() && outcome.failed.empty() ? MessageIcon::Exclamation : MessageIcon::Stop;
    telling.text = fmt::format("{}: {} converted, {} unchanged, {} damaged, {} kept, {} failed, {} skipped\n", folder,
                               outcome.converted.size(), outcome.unchanged.size(), outcome.damaged.size(),
                               outcome.kept.size(), outcome.failed.size(), outcome.skipped.size());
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
