#include "cli/convert_command.h"

#include <memory>
#include <string>

#include "cli/conversion_words.h"
#include "cli/convert_all.h"
#include "cli/disk_songs.h"
#include "cli/input_kind.h"
#include "cli/interrupt_guard.h"
#include "conversion/describe.h"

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

int Reported(const CliContext& context, const ConversionResult& result) {
    const int status = ReportConversion(context, result);
    if (status == kExitOk) context.Detail("wrote " + result->destination);
    return status;
}

int ConvertOneSongFile(CliContext& context, const ConvertOptions& options) {
    AbortRequested = 0;
    InterruptGuard interrupts;
    return Reported(context, ConvertSongFile(context.statusWindow, options.input, {options.output}));
}

int ConvertOneDiskSong(CliContext& context, DiskSource& disk, const ConvertOptions& options) {
    const std::optional<DiskConversion> songs = OpenDiskSongs(context, disk);
    if (!songs) return kExitUnusable;
    const std::optional<UsedSlot> slot = ChooseDiskSong(context, *songs, options.song);
    if (!slot) return kExitUsage;
    AbortRequested = 0;
    InterruptGuard interrupts;
    return Reported(context, songs->Convert(context.statusWindow, slot->slotIndex, {options.output}));
}

int Convert(CliContext& context, const ConvertOptions& options) {
    const bool wantsDisk = options.all || options.songGiven;
    Input input = OpenInput(options.input, wantsDisk);
    if (input.kind == InputKind::SongFile) return ConvertOneSongFile(context, options);
    if (!input.disk) {
        context.Error(Describe(input.error));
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
    CLI::Option* all = command->add_flag("--all", options->all, "Every song of the disk, one \"NNN Name.mid\" each");
    song->excludes(all);
    command->add_flag("--force", options->force, "With --all: replace files that are already in the folder");
    return [&context, options, song] {
        options->songGiven = song->count() > 0;
        return Convert(context, *options);
    };
}

} // namespace tembrix
