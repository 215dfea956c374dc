#include "cli/convert_command.h"

#include <fcntl.h>

#include <cstring>
#include <memory>
#include <string>

#include "cli/convert_all.h"
#include "cli/disk_song_conversion.h"
#include "cli/disk_songs.h"
#include "cli/input_kind.h"
#include "cli/interrupt_guard.h"
#include "cli/output_file.h"
#include "disk/song_list.h"
#include "engine/convert.h"

namespace tembrix {

namespace {

struct ConvertOptions {
    std::string input;
    std::string output;
    std::string song;
    bool songGiven = false;
    bool all = false;
    bool force = false;
};

// The end of one conversion into `output`, said as the tool says it.
int Report(CliContext& context, const ConvertResult& result, const std::string& description,
           const std::string& output) {
    if (result.outcome == ConvertOutcome::Cancelled) {
        context.Error("interrupted: " + output + " is incomplete");
        return kExitInterrupted;
    }
    if (result.Failed()) {
        context.Error(description);
        return result.outcome == ConvertOutcome::WriteFailed ? kExitFailed : kExitUnusable;
    }
    context.Detail("wrote " + output);
    return kExitOk;
}

int ConvertSongFile(CliContext& context, const ConvertOptions& options) {
    AbortRequested = 0;
    ConvertResult result;
    {
        InterruptGuard interrupts;
        result = ConvertSong(context.statusWindow, options.input, options.output);
    }
    const std::string description = DescribeResult(result, options.input, options.output);
    if (result.damaged && !result.Failed()) context.Warning(description);
    return Report(context, result, description, options.output);
}

int ConvertOneDiskSong(CliContext& context, DiskSource& disk, const ConvertOptions& options) {
    int exitCode = kExitOk;
    const auto chosen = ReadChosenSong(context, disk, options.song, exitCode);
    if (!chosen) return exitCode;
    const DiskFile& song = chosen->file;
    const std::string& songName = chosen->name;
    if (const auto refused = RefusedSong(song)) {
        context.Error(DescribeResult(*refused, songName, options.output));
        return kExitUnusable;
    }
    const OpenedOutput opened =
        OpenOutput(AT_FDCWD, options.output, OutputPolicy::Replace, DiskFileIdentities(disk, {chosen->slot}));
    if (opened.isInput) {
        context.Error("refusing to write " + options.output + ": it is part of the disk " + disk.Location());
        return kExitUnusable;
    }
    if (opened.fd < 0) {
        context.Error("cannot create " + options.output + ": " + std::strerror(opened.error));
        return kExitUnusable;
    }

    AbortRequested = 0;
    ConvertResult result;
    {
        InterruptGuard interrupts;
        result = ConvertDiskSong(context.statusWindow, song, opened.fd);
    }
    if (const std::string damage = DamageOf(song, result); !damage.empty() && !result.Failed())
        context.Warning(songName + " is damaged (" + damage + "): " + options.output + " holds what could be converted");
    return Report(context, result, DescribeResult(result, songName, options.output), options.output);
}

int Convert(CliContext& context, const ConvertOptions& options) {
    const bool wantsDisk = options.all || options.songGiven;
    Input input = OpenInput(options.input, wantsDisk);
    if (input.kind == InputKind::SongFile) return ConvertSongFile(context, options);
    if (!input.disk) {
        context.Error(input.error);
        return kExitUnusable;
    }
    if (!wantsDisk) {
        context.Error(options.input + " is a disk, not a song file: name a song with --song SLOT|NAME, "
                                      "or convert every song with --all");
        return kExitUsage;
    }
    if (options.all) return ConvertWholeDisk(context, *input.disk, options.output, options.force);
    return ConvertOneDiskSong(context, *input.disk, options);
}

} // namespace

std::function<int()> AddConvertCommand(CLI::App& app, CliContext& context) {
    auto options = std::make_shared<ConvertOptions>();
    CLI::App* command = app.add_subcommand("convert", "Convert a song file, one song of a disk or a whole disk");
    command->add_option("INPUT", options->input, "A song file (.sng), or a disk with --song or --all")->required();
    command->add_option("-o,--output", options->output,
                        "The MIDI file to write (replaced if it exists); with --all, the folder to write into")
        ->required();
    CLI::Option* song =
        command->add_option("--song", options->song, "The song of the disk: its slot number (0-119) or its name");
    CLI::Option* all = command->add_flag("--all", options->all, "Every song of the disk, one \"NN Name.mid\" each");
    song->excludes(all);
    command->add_flag("--force", options->force, "With --all: replace files that are already in the folder");
    return [&context, options, song] {
        options->songGiven = song->count() > 0;
        return Convert(context, *options);
    };
}

} // namespace tembrix
