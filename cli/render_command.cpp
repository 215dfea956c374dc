/*
 * Sends a render request one of two ways: a whole disk into a folder, or one song into one file.
 * AddRenderCommand registers the options and returns a closure that calls Render after the parse.
 * Render checks the output name before it opens the sound libraries, so a bad name costs nothing,
 * then finds the sound font, and for one song the song too, and hands over to RenderWholeDisk or
 * RenderSong.
 */
#include "cli/render_command.h"

#include <memory>
#include <optional>
#include <string>

#include "cli/input_kind.h"
#include "cli/interrupt_guard.h"
#include "cli/render_all.h"
#include "cli/render_song.h"
#include "cli/sound_words.h"
#include "conversion/describe.h"

namespace tembrix {

namespace {

struct RenderOptions {
    std::string input;
    std::string output;
    std::string song;
    bool songGiven = false;
    bool all = false;
    bool force = false;
    // Read only with --all; for a single song the extension of the output name decides.
    std::string format = "wav";
    std::string soundFont;
};

int RenderWholeDiskAt(CliContext& context, const RenderOptions& options, const std::string& soundFont) {
    // Anything but "flac" means WAV here; the option's own check lets through just "wav" and
    // "flac".
    const AudioFormat format = options.format == "flac" ? AudioFormat::Flac : AudioFormat::Wav;
    return RenderWholeDisk(context, options.input, options.output, format, options.force, soundFont);
}

int Render(CliContext& context, const RenderOptions& options) {
    const FluidLogRoute log(FluidLogFor(context));
    // With --all the output is a folder and this may well be empty, which is why the test below
    // asks about --all first.
    const std::optional<AudioFormat> format = AudioFormatOf(options.output);
    if (!options.all && !format) {
        context.Error(options.output + ": the audio file's name must end in .wav or .flac");
        return kExitUsage;
    }
    if (!SoundLibrariesOpen(context, true)) return kExitUnusable;
    if (options.all) {
        const std::string soundFont = ChooseSoundFont(context, options.soundFont);
        // An empty name means that no sound font was found, so the run ends before the disk is
        // opened.
        return soundFont.empty() ? kExitUnusable : RenderWholeDiskAt(context, options, soundFont);
    }
    int status = kExitOk;
    const std::optional<SongToHear> hear =
        PrepareToHear(context, options.input, options.songGiven ? std::optional(options.song) : std::nullopt,
                      options.soundFont, status);
    if (!hear) return status;
    ClearInterrupt();
    InterruptGuard interrupts;
    // format holds a value by now: an empty one gets past the first test only with --all, and that
    // branch has returned. An existing file is replaced with or without --force.
    return RenderSong(context, hear->song, hear->soundFont, options.output, *format, DestinationPolicy::Replace);
}

} // namespace

std::function<int()> AddRenderCommand(CLI::App& app, CliContext& context) {
    auto options = std::make_shared<RenderOptions>();
    CLI::App* command = app.add_subcommand(
        "render", "Play a song, or every song of a disk, into WAV or FLAC files, faster than real time");
    command
        ->add_option("INPUT", options->input,
                     "A song file (.sng; - reads it from standard input), or a disk with --song or --all")
        ->required();
    command
        ->add_option("-o,--output", options->output,
                     "The audio file to write, .wav or .flac (replaced if it exists); with --all, the folder")
        ->required();
    CLI::Option* song =
        command->add_option("--song", options->song, "The song of the disk: its slot number (0-119) or its name");
    CLI::Option* all = command->add_flag("--all", options->all, "Every song of the disk, one \"NNN Name.wav\" each");
    // Giving both is a parse error, so Render never has to choose between one song and all of
    // them.
    song->excludes(all);
    command->add_option("--audio-format", options->format, "With --all: wav (the default) or flac")
        ->check(CLI::IsMember({"wav", "flac"}));
    command->add_flag("--force", options->force,
                      "With --all: replace files in the folder that differ from this rendering");
    command->add_option("--soundfont", options->soundFont,
                        "The SoundFont file to play with (default: a General MIDI one installed on the system)");
    return [&context, options, song] {
        // Counted when the closure runs, after the parse; at registration the count would still be
        // 0.
        options->songGiven = song->count() > 0;
        return Render(context, *options);
    };
}

} // namespace tembrix
