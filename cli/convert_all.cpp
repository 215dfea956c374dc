#include "cli/convert_all.h"

#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "cli/conversion_words.h"
#include "cli/disk_songs.h"
#include "cli/interrupt_guard.h"
#include "cli/output_name.h"
#include "cli/progress_line.h"

namespace tembrix {

namespace {

struct Tally {
    int converted = 0;
    int damaged = 0;
    int failed = 0;
};

// A run over the songs of one disk into one folder.
class WholeDiskRun {
public:
    WholeDiskRun(CliContext& context, const DiskConversion& songs, std::string folder, bool force, MidiForm form)
        : context_(context), songs_(songs), folder_(std::move(folder)), force_(force), form_(form),
          progress_(context.err, context.ShowsProgress()) {}

    // False when Ctrl-C stopped the run.
    bool Run() {
        const std::vector<UsedSlot>& slots = songs_.Songs();
        std::vector<std::string> names;
        for (const UsedSlot& slot : slots) names.push_back(SafeOutputName(slot.slotIndex, slot.name));
        names = UniqueOutputNames(std::move(names));
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (AbortRequested) {
                Error(fmt::format("interrupted before {}; the songs before it are complete", DescribeSlot(slots[i])));
                return false;
            }
            progress_.Show(fmt::format("[{}/{}] {}", i + 1, slots.size(), names[i]));
            if (!ConvertOne(slots[i], names[i])) return false;
        }
        progress_.Clear();
        return true;
    }

    const Tally& Counts() const { return tally_; }

private:
    void Error(const std::string& text) {
        progress_.Clear();
        context_.Error(text);
    }

    // False only when interrupted.
    bool ConvertOne(const UsedSlot& slot, const std::string& name) {
        const Destination destination{(std::filesystem::path(folder_) / name).string(),
                                      force_ ? DestinationPolicy::ReplaceNoLinks : DestinationPolicy::CreateNew,
                                      false, form_};
        const ConversionResult result = songs_.Convert(context_.statusWindow, slot.slotIndex, destination);
        progress_.Clear();
        const int status = ReportConversion(context_, result);
        if (status == kExitInterrupted) return false;
        if (status != kExitOk)
            ++tally_.failed;
        else if (!result->damage.empty())
            ++tally_.damaged;
        else
            ++tally_.converted;
        if (status == kExitOk && context_.Verbose()) context_.out << "wrote " << result->destination << '\n';
        return true;
    }

    CliContext& context_;
    const DiskConversion& songs_;
    std::string folder_;
    bool force_;
    MidiForm form_;
    ProgressLine progress_;
    Tally tally_;
};

} // namespace

int ConvertWholeDisk(CliContext& context, DiskSource& disk, const std::string& folder, bool force, const MidiForm& form) {
    const std::optional<DiskConversion> songs = OpenDiskSongs(context, disk);
    if (!songs) return kExitUnusable;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder)) {
        context.Error(fmt::format("cannot use the folder {}: {}", folder,
                                  ec ? ec.message() : std::string(std::strerror(ENOTDIR))));
        return kExitUnusable;
    }

    AbortRequested = 0;
    WholeDiskRun run(context, *songs, folder, force, form);
    bool finished = false;
    {
        InterruptGuard interrupts;
        finished = run.Run();
    }
    const Tally& tally = run.Counts();
    if (!context.Quiet())
        context.out << fmt::format("{}: {} converted, {} damaged, {} failed{}\n", folder, tally.converted,
                                   tally.damaged, tally.failed, finished ? "" : ", interrupted");
    if (!finished) return kExitInterrupted;
    return tally.failed > 0 ? kExitFailed : kExitOk;
}

} // namespace tembrix
