#include "cli/render_all.h"

#include <filesystem>

#include <fmt/format.h>

#include "cli/conversion_words.h"
#include "cli/disk_songs.h"
#include "cli/interrupt_guard.h"
#include "cli/output_folder.h"
#include "cli/progress_line.h"
#include "cli/render_song.h"
#include "conversion/output_name.h"
#include "engine/utf8_path.h"

namespace tembrix {

namespace {

std::vector<std::string> AudioNames(const std::vector<UsedSlot>& slots, AudioFormat format) {
    std::vector<std::string> names;
    for (const UsedSlot& slot : slots) {
        const std::string name = SafeOutputName(slot.slotIndex, slot.name);
        names.push_back(name.substr(0, name.rfind('.')) + "." + ExtensionOf(format));
    }
    return UniqueOutputNames(std::move(names));
}

struct RenderTally {
    int rendered = 0;
    int damaged = 0;
    int failed = 0;
    bool interrupted = false;
};

// Converts one song in memory and renders it; the exit status of the song.
int RenderOne(const CliContext& context, const DiskConversion& songs, const UsedSlot& slot, const std::string& path,
              AudioFormat format, bool force, const std::string& soundFont, bool& damaged) {
    ConversionResult converted = songs.Convert(context.progress, context.stop, slot.slotIndex, Destination::Memory());
    if (!converted) return ReportConversion(context, converted);
    damaged = !converted->damage.empty();
    const SongInMemory song{std::move(*converted), GuardedFiles(songs, slot.slotIndex), songs.Disk().Location()};
    return RenderSong(context, song, soundFont, path, format,
                      force ? DestinationPolicy::ReplaceNoLinks : DestinationPolicy::CreateNew);
}

RenderTally RenderAll(const CliContext& context, const DiskConversion& songs, const std::string& folder,
                      AudioFormat format, bool force, const std::string& soundFont) {
    RenderTally tally;
    const std::vector<UsedSlot>& slots = songs.Songs();
    const std::vector<std::string> names = AudioNames(slots, format);
    ProgressLine progress(context.err, context.ShowsProgress());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (context.stop.StopRequested()) {
            progress.Clear();
            context.Error(
                fmt::format("interrupted before {}; the songs before it are complete", DescribeSlot(slots[i])));
            tally.interrupted = true;
            return tally;
        }
        progress.Show(fmt::format("[{}/{}] {}", i + 1, slots.size(), names[i]));
        const std::string path = JoinPath(folder, names[i]);
        bool damaged = false;
        const int status = RenderOne(context, songs, slots[i], path, format, force, soundFont, damaged);
        progress.Clear();
        if (status == InterruptedExitStatus()) {
            tally.interrupted = true;
            return tally;
        }
        if (status != kExitOk)
            ++tally.failed;
        else if (damaged)
            ++tally.damaged;
        else
            ++tally.rendered;
    }
    return tally;
}

} // namespace

int RenderWholeDisk(CliContext& context, DiskSource& disk, const std::string& folder, AudioFormat format, bool force,
                    const std::string& soundFont) {
    const std::optional<DiskConversion> songs = OpenDiskSongs(context, disk);
    if (!songs) return kExitUnusable;
    if (const std::string problem = OutputFolderProblem(folder, false); !problem.empty()) {
        context.Error(problem);
        return kExitUnusable;
    }
    ClearInterrupt();
    RenderTally tally;
    {
        InterruptGuard interrupts;
        tally = RenderAll(context, *songs, folder, format, force, soundFont);
    }
    if (!context.Quiet())
        context.out << fmt::format("{}: {} rendered, {} damaged, {} failed{}\n", folder, tally.rendered, tally.damaged,
                                   tally.failed, tally.interrupted ? ", interrupted" : "");
    if (tally.interrupted) return InterruptedExitStatus();
    return tally.failed > 0 ? kExitFailed : kExitOk;
}

} // namespace tembrix
