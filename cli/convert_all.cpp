#include "cli/convert_all.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "cli/disk_song_conversion.h"
#include "cli/disk_songs.h"
#include "cli/interrupt_guard.h"
#include "cli/output_file.h"
#include "cli/output_name.h"
#include "cli/progress_line.h"
#include "disk/song_list.h"
#include "engine/unique_fd.h"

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
    WholeDiskRun(CliContext& context, DiskSource& disk, std::string folder, int folderFd, bool force)
        : context_(context), disk_(disk), folder_(std::move(folder)), folderFd_(folderFd), force_(force),
          progress_(context.err, context.ShowsProgress()) {}

    // False when Ctrl-C stopped the run.
    bool Run(const std::vector<UsedSlot>& slots) {
        std::vector<std::string> names;
        for (const UsedSlot& slot : slots) names.push_back(SafeOutputName(slot.slotIndex, slot.name));
        names = UniqueOutputNames(std::move(names));
        inputs_ = DiskFileIdentities(disk_, slots);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (AbortRequested) {
                Error("interrupted before " + DescribeSlot(slots[i]) + "; the songs before it are complete");
                return false;
            }
            progress_.Show("[" + std::to_string(i + 1) + "/" + std::to_string(slots.size()) + "] " + names[i]);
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
    void Failed(const std::string& text) {
        Error(text);
        ++tally_.failed;
    }

    // False only when interrupted.
    bool ConvertOne(const UsedSlot& slot, const std::string& name) {
        const std::string songName = disk_.Location() + " " + DescribeSlot(slot);
        const std::string output = (std::filesystem::path(folder_) / name).string();
        std::string error;
        const auto song = disk_.ReadFile(SongFileName(slot.slotIndex), error);
        if (!song) {
            Failed("cannot read " + songName + ": " + error);
            return true;
        }
        if (const auto refused = RefusedSong(*song)) {
            Failed(DescribeResult(*refused, songName, output));
            return true;
        }
        const OpenedOutput opened = OpenOutput(folderFd_, name, force_ ? OutputPolicy::ReplaceNoLinks : OutputPolicy::CreateNew, inputs_);
        if (opened.isInput) {
            Failed("refusing to write " + output + ": it is part of the disk " + disk_.Location());
            return true;
        }
        if (opened.notRegular) {
            Failed("refusing to write " + output + ": something other than a file is there");
            return true;
        }
        if (opened.error == EEXIST) {
            Failed(output + " already exists; --force replaces it");
            return true;
        }
        if (opened.fd < 0) {
            Failed("cannot create " + output + ": " + std::strerror(opened.error));
            return true;
        }

        const ConvertResult result = ConvertDiskSong(context_.statusWindow, *song, opened.fd);
        if (result.outcome == ConvertOutcome::Cancelled) {
            Error("interrupted: " + output + " is incomplete");
            return false;
        }
        if (result.Failed()) {
            Failed(DescribeResult(result, songName, output));
            return true;
        }
        if (const std::string damage = DamageOf(*song, result); !damage.empty()) {
            progress_.Clear();
            context_.Warning(songName + " is damaged (" + damage + "): " + output + " holds what could be converted");
            ++tally_.damaged;
        } else {
            ++tally_.converted;
        }
        if (context_.Verbose()) {
            progress_.Clear();
            context_.out << "wrote " << output << '\n';
        }
        return true;
    }

    CliContext& context_;
    DiskSource& disk_;
    std::string folder_;
    int folderFd_;
    bool force_;
    ProgressLine progress_;
    std::vector<FileIdentity> inputs_;
    Tally tally_;
};

} // namespace

int ConvertWholeDisk(CliContext& context, DiskSource& disk, const std::string& folder, bool force) {
    const auto slots = ReadDiskSongs(context, disk);
    if (!slots) return kExitUnusable;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.Valid()) {
        context.Error("cannot use the folder " + folder + ": " + (ec ? ec.message() : std::strerror(errno)));
        return kExitUnusable;
    }

    AbortRequested = 0;
    WholeDiskRun run(context, disk, folder, folderFd.Get(), force);
    bool finished = false;
    {
        InterruptGuard interrupts;
        finished = run.Run(*slots);
    }
    const Tally& tally = run.Counts();
    if (!context.Quiet())
        context.out << folder << ": " << tally.converted << " converted, " << tally.damaged << " damaged, "
                    << tally.failed << " failed" << (finished ? "" : ", interrupted") << '\n';
    if (!finished) return kExitInterrupted;
    return tally.failed > 0 ? kExitFailed : kExitOk;
}

} // namespace tembrix
