/*
 * Adds the `info` subcommand, which describes a song file, one song of a disk, all its songs or
 * its sectors. Info opens the input, checks the options against what it turned out to be and picks
 * the route. The two routes for a single song convert it into memory, start a SongReport with
 * where it came from and end in Report, which completes and prints it. Whole disks and sector maps
 * go to InfoOfDisk and InfoOfSectors.
 */
#include "cli/info_command.h"

#include <memory>
#include <string>

#include <fmt/format.h>

#include "cli/disk_info.h"
#include "cli/disk_songs.h"
#include "cli/input_kind.h"
#include "cli/interrupt_guard.h"
#include "cli/midi_form_options.h"
#include "cli/piano_roll_png.h"
#include "cli/sector_map_report.h"
#include "cli/song_in_memory.h"
#include "cli/song_report.h"
#include "cli/standard_streams.h"
#include "conversion/describe.h"
#include "conversion/song_conversion.h"

namespace tembrix {

namespace {

// CLI11 fills the fields bound to options; `songGiven` and `formGiven` are set by the action after
// parsing, before Info reads them.
struct InfoOptions {
    std::string input;
    std::string song;
    bool songGiven = false;
    bool formGiven = false; // --format or --title
    bool json = false;
    bool sectors = false;
    std::string png;
    MidiFormOptions form;
};

// The report comes from the bytes a conversion writes, so it tells what
// `convert` would write, not what the song claims.
int Report(CliContext& context, const InfoOptions& options, SongReport& report, const ConversionResult& result,
           const std::vector<FileIdentity>& guarded) {
    if (!result) {
        context.Error(Describe(result.error()));
        return kExitUnusable;
    }
    for (const std::string& warning : result->warnings) context.Warning(warning);
    report.damage = DescribeDamage(result->damage, result->damagedFile);
    report.midi = SummarizeMidi(result->midi);
    // Checked before any output, so that a conversion that cannot be read back leaves no partial
    // report. The status is kExitFailed here, as the input itself did convert.
    if (!report.midi.problem.empty()) {
        context.Error(fmt::format("the conversion of {} wrote a file that cannot be read back: {}", result->song,
                                  report.midi.problem));
        return kExitFailed;
    }
    if (options.json)
        WriteSongReportJson(context.out, report);
    else
        WriteSongReportText(context.out, report);
    context.Detail(fmt::format("read {}; its MIDI file would be {} bytes", result->song, result->midi.size()));
    // Drawn after the report is printed, and its status becomes that of the command: a picture
    // that fails can follow a complete report.
    if (!options.png.empty()) return WritePianoRollPng(context, options.png, *result, options.input, guarded);
    return kExitOk;
}

int InfoOfSongFile(CliContext& context, const InfoOptions& options) {
    SongReport report;
    report.source = options.input;
    ClearInterrupt();
    // C++ leaves open which argument is evaluated first, so the conversion and the identity lookup
    // must not depend on each other's order.
    return Report(context, options, report,
                  ConvertGivenSongFile(context, options.input, Destination::Memory(options.form.Form())),
                  GivenSongFileIdentity(context, options.input));
}

int InfoOfDiskSong(CliContext& context, const OpenedDisk& disk, const InfoOptions& options) {
    const std::optional<DiskConversion> songs = OpenDiskSongs(context, disk);
    if (!songs) return kExitUnusable;
    const std::optional<SongSlot> slot = ChooseDiskSong(context, *songs, options.song);
    if (!slot) return kExitUsage;
    // Slot, file name and form are filled in only on this route; for a song file they keep their
    // defaults.
    SongReport report;
    report.source = disk.Location();
    report.slot = *slot;
    report.file = disk.ShownSongFileName(slot->slotIndex);
    report.form = disk.Form();
    ClearInterrupt();
    return Report(context, options, report,
                  songs->Convert(context.progress, {}, slot->slotIndex, Destination::Memory(options.form.Form())),
                  songs->GuardedFor(slot->slotIndex));
}

int Info(CliContext& context, const InfoOptions& options) {
    Input input = OpenInput(options.input, options.songGiven);
    // Has to come before the route for song files, which takes no notice of `sectors`.
    if (input.kind == InputKind::SongFile && options.sectors) {
        context.Error("--sectors maps a disk image; a song file has no sectors to map");
        return kExitUsage;
    }
    if (input.kind == InputKind::SongFile) return InfoOfSongFile(context, options);
    if (!input.disk) {
        context.Error(Describe(input.error));
        return kExitUnusable;
    }
    // InfoOfSectors receives only the disk and the JSON flag, so a song or picture asked for as
    // well is refused rather than silently dropped.
    if (options.sectors) {
        if (options.songGiven || !options.png.empty()) {
            context.Error("--sectors maps the whole disk: it takes no --song or --png");
            return kExitUsage;
        }
        return InfoOfSectors(context, *input.disk, options.json);
    }
    // Without --song the route is InfoOfDisk, which lists every song and is given neither a
    // picture's name nor a MIDI form. This check and the next refuse those options instead of
    // ignoring them.
    if (!options.songGiven && !options.png.empty()) {
        context.Error("--png draws one song: name it with --song SLOT|NAME");
        return kExitUsage;
    }
    if (!options.songGiven && options.formGiven) {
        context.Error("--format and --title describe one song's MIDI file: name it with --song SLOT|NAME");
        return kExitUsage;
    }
    if (!options.songGiven) return InfoOfDisk(context, *input.disk, options.json);
    return InfoOfDiskSong(context, *input.disk, options);
}

} // namespace

std::function<int()> AddInfoCommand(CLI::App& app, CliContext& context) {
    // Shared between the option bindings, which CLI11 writes through while parsing, and the
    // action, which outlives this function.
    auto options = std::make_shared<InfoOptions>();
    CLI::App* command = app.add_subcommand(
        "info", "Describe a song as its MIDI file will be: format, tempo, time signatures, tracks, length, damage; "
                "or each song of a disk in a line");
    command
        ->add_option("INPUT", options->input,
                     "A song file (.sng; - reads it from standard input), or a disk: one song with --song, else all")
        ->required();
    CLI::Option* song =
        command->add_option("--song", options->song, "The song of the disk: its slot number (0-119) or its name");
    command->add_flag("--json", options->json, "Write JSON for scripts");
    command->add_flag("--sectors", options->sectors,
                      "Map how each sector of a track or flux image was read, a line a track: good, recovered by "
                      "merging revolutions, bad, missing");
    command->add_option("--png", options->png,
                        "Also draw the song as a piano roll into this PNG file: a colour for each track, bars, "
                        "time signatures and tempos along the top, damage in red");
    AddMidiFormOptions(*command, options->form);
    // `song` and `command` are plain pointers to objects that `app` owns, and `context` is held by
    // reference, so both must outlive the action.
    return [&context, options, song, command] {
        options->songGiven = song->count() > 0;
        // Counts uses, so naming the default format explicitly is still a form given. CLI11 throws
        // when asked to count an option it does not know, so both names must match those that
        // AddMidiFormOptions registers.
        options->formGiven = command->count("--format") + command->count("--title") > 0;
        return Info(context, *options);
    };
}

} // namespace tembrix
