/*
 * Adds the `convert` subcommand and carries out what its command line asks for. CLI11 parses into
 * one shared ConvertOptions; the returned action then works out the remaining fields and calls
 * Convert, which refuses combinations that make no sense and picks a route: ConvertAll for whole
 * disks, ConvertOneSongFile for a song file, ConvertOneDiskSong for one song of a disk. Both
 * routes for a single song end in Delivered, which sends the bytes to standard output if that is
 * the destination and leaves the exit status to Reported, unless the write fails.
 */
#include "cli/convert_command.h"

#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch_report.h"
#include "cli/conversion_words.h"
#include "cli/convert_all.h"
#include "cli/disk_songs.h"
#include "cli/input_kind.h"
#include "cli/interrupt_guard.h"
#include "cli/midi_form_options.h"
#include "cli/standard_streams.h"
#include "conversion/describe.h"

namespace tembrix {

namespace {

// CLI11 fills the fields bound to options; the action fills `songGiven` and, inside `all`, the
// folder, the job count, the form and the measuring flag. Convert must not run before both have
// happened.
struct ConvertOptions {
    ConvertAllOptions all; // its disks are every input, whatever they are
    std::string output;    // the MIDI file, or with --all the folder
    std::string song;
    bool songGiven = false;
    bool wantsAll = false;
    // Held as text, so that empty can stand for not given and JobCount can judge the rest.
    std::string jobs; // how many disks at once; the number of cores when not given
    MidiFormOptions form;

    bool ToStandardOutput() const { return IsStandardStream(output); }
    // Standard output takes the file whole once it is made, so that nothing
    // else is ever written there.
    Destination To() const {
        // The bytes come back in the result's `midi`, where Delivered picks them up.
        if (ToStandardOutput()) return Destination::Memory(form.Form());
        return {output, DestinationPolicy::Replace, false, form.Form()};
    }
};

// `result` is dereferenced only after kExitOk, so ReportConversion must give another status for a
// result that holds an error.
int Reported(const CliContext& context, const ConversionResult& result) {
    const int status = ReportConversion(context, result);
    if (status == kExitOk) context.Detail("wrote " + result->destination);
    return status;
}

// Takes the result by value because it changes `destination` before Reported names it. A result
// that holds an error, or no bytes, skips the write and goes straight to Reported.
int Delivered(const CliContext& context, const ConvertOptions& options, ConversionResult result) {
    // What a cancelled conversion made goes out too, each chunk closed, as into a file.
    if (options.ToStandardOutput() && result && !result->midi.empty()) {
        result->destination = std::string(kStandardOutput);
        context.out.write(reinterpret_cast<const char*>(result->midi.data()),
                          static_cast<std::streamsize>(result->midi.size()));
        // A failed write is said once, by the tool, as for any output.
        if (!context.out.flush()) return kExitFailed;
    }
    return Reported(context, result);
}

int ConvertOneSongFile(CliContext& context, const std::string& song, const ConvertOptions& options) {
    ClearInterrupt();
    // Lives until the return expression is done, so it covers the conversion and the delivery of
    // its result alike.
    InterruptGuard interrupts;
    return Delivered(context, options, ConvertGivenSongFile(context, song, options.To()));
}

// A disk without songs ends in kExitUnusable, while a choice that names no song, or several, ends
// in kExitUsage. Both are settled before the interrupt guard is set up.
int ConvertOneDiskSong(CliContext& context, const OpenedDisk& disk, const ConvertOptions& options) {
    const std::optional<DiskConversion> songs = OpenDiskSongs(context, disk);
    if (!songs) return kExitUnusable;
    const std::optional<SongSlot> slot = ChooseDiskSong(context, *songs, options.song);
    if (!slot) return kExitUsage;
    ClearInterrupt();
    InterruptGuard interrupts;
    return Delivered(context, options, songs->Convert(context.progress, {}, slot->slotIndex, options.To()));
}

int Convert(CliContext& context, const ConvertOptions& options) {
    // Has to precede the call of ConvertAll, which would otherwise get "-" as its folder.
    if (options.wantsAll && options.ToStandardOutput()) {
        context.Error("--all writes a file for each song into a folder: name it with -o DIR");
        return kExitUsage;
    }
    if (options.wantsAll) return ConvertAll(context, options.all);
    // Refused before the input is opened, so that no song is converted only to have nowhere to go.
    if (options.ToStandardOutput() && context.outIsTerminal) {
        context.Error("refusing to write a MIDI file to the terminal: redirect standard output, or name a file "
                      "with -o");
        return kExitUnusable;
    }
    const std::vector<std::string>& inputs = options.all.disks;
    if (inputs.size() > 1) {
        context.Error("several inputs are converted only with --all");
        return kExitUsage;
    }
    // INPUT is a required option, so the list is never empty here, and the check above leaves no
    // more than one.
    const std::string& path = inputs.front();
    Input input = OpenInput(path, options.songGiven);
    if (input.kind == InputKind::SongFile) return ConvertOneSongFile(context, path, options);
    // Song files have left by now, so an input without a disk is one that could not be used, and
    // `error` says why.
    if (!input.disk) {
        context.Error(Describe(input.error));
        return kExitUnusable;
    }
    if (!options.songGiven) {
        context.Error(path + " is a disk, not a song file: name a song with --song SLOT|NAME, "
                             "or convert every song with --all");
        return kExitUsage;
    }
    return ConvertOneDiskSong(context, *input.disk, options);
}

// A count, whole and at least 1; nothing for anything else.
std::optional<unsigned> JobCount(const std::string& text) {
    unsigned count = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, count);
    // Parsing "4x" yields 4 but stops at the x, so `stop` has to reach the end. Signs, leading
    // spaces and numbers too large for an unsigned already come back as errors.
    if (error != std::errc() || stop != end || count == 0) return std::nullopt;
    return count;
}

// CLI11 reads an empty string from a check as success and any other text as the error to show.
std::string ReportPathError(const std::string& path) {
    return IsReportPath(path) ? std::string() : "the report's name must end in .json or .csv";
}

} // namespace

std::function<int()> AddConvertCommand(CLI::App& app, CliContext& context) {
    // Shared, because CLI11 keeps references to these fields and the action reads them after this
    // function has returned.
    auto options = std::make_shared<ConvertOptions>();
    CLI::App* command = app.add_subcommand("convert", "Convert a song file, one song of a disk or whole disks");
    command
        ->add_option("INPUT", options->all.disks,
                     "A song file (.sng; - reads it from standard input), a disk with --song, or disks with --all")
        ->required();
    command
        ->add_option("-o,--output", options->output,
                     "The MIDI file to write (replaced if it exists; - writes it to standard output); with --all, "
                     "the folder to write into")
        ->required();
    CLI::Option* song =
        command->add_option("--song", options->song, "The song of the disk: its slot number (0-119) or its name");
    CLI::Option* all = command->add_flag("--all", options->wantsAll,
                                         "Every song of each disk, one \"NNN Name.mid\" each; with several disks, "
                                         "a folder for each in DIR");
    song->excludes(all);
    command->add_flag("--force", options->all.batch.force,
                      "With --all: replace files that differ from this conversion");
    command
        ->add_flag("--dry-run", options->all.batch.dryRun,
                   "Say what would be written, replaced and left unchanged; write nothing")
        ->needs(all);
    command
        ->add_option("--report", options->all.report,
                     "Also list every song, what became of it and why, in FILE (.json or .csv)")
        ->type_name("FILE")
        ->check(ReportPathError)
        ->needs(all);
    command->add_option("-j,--jobs", options->jobs, "How many disks to convert at once (default: the number of cores)")
        ->type_name("N")
        ->needs(all);
    AddMidiFormOptions(*command, options->form);
    return [&context, options, song] {
        // Counted rather than tested for emptiness, so an empty name after --song is still a song
        // given.
        options->songGiven = song->count() > 0;
        if (options->jobs.empty()) {
            // hardware_concurrency returns 0 when the number of cores is unknown, hence the floor
            // of 1.
            options->all.jobs = std::max(1u, std::thread::hardware_concurrency());
        } else if (const std::optional<unsigned> jobs = JobCount(options->jobs)) {
            options->all.jobs = *jobs;
        } else {
            context.Error("--jobs takes a count of 1 or more");
            return kExitUsage;
        }
        options->all.folder = options->output;
        options->all.batch.measure = !options->all.report.empty();
        options->all.batch.form = options->form.Form();
        return Convert(context, *options);
    };
}

} // namespace tembrix
