/*
 * Plays one song through an audio device while a polling loop shows the position. AddPlayCommand
 * registers the options and returns a closure to run after the parse; PlayCommand then loads the
 * song and chooses the devices, and Play does the playing. The output is opened on the synth and
 * renders from it, so the synth has to be opened first and outlive it.
 */
#include "cli/play_command.h"

#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "cli/interrupt_guard.h"
#include "cli/midi_summary.h"
#include "cli/play_position.h"
#include "cli/player_devices.h"
#include "cli/progress_line.h"
#include "cli/sound_words.h"
#include "conversion/describe.h"
#include "sound/song_synth.h"

namespace tembrix {

namespace {

// How often the position is looked at and shown.
constexpr std::chrono::milliseconds kRefresh{100};

struct PlayOptions {
    std::string input;
    std::string song;
    // Whether --song was on the command line; the string alone cannot tell that from an empty
    // value.
    bool songGiven = false;
    std::string soundFont;
    std::string audioDriver;
};

int Play(CliContext& context, const PlayerDevices& devices, const SongInMemory& song, const std::string& soundFont) {
    Expected<std::unique_ptr<SongSynth>> synth = SongSynth::Open(song.report.midi, soundFont);
    if (!synth) {
        context.Error(SoundMessage(synth.error()));
        return kExitUnusable;
    }
    if (!song.report.damage.empty())
        context.Warning(fmt::format("{} is damaged ({}): playing what could be converted", song.report.song,
                                    DescribeDamage(song.report.damage, song.report.damagedFile)));
    const MidiSummary summary = SummarizeMidi(song.report.midi);
    // A stop request left over from earlier would end the loop below before its first wait.
    ClearInterrupt();
    InterruptGuard interrupts;
    Expected<std::unique_ptr<AudioOutput>> output = devices.openOutput(**synth);
    if (!output) {
        context.Error(SoundMessage(output.error()));
        return kExitUnusable;
    }
    context.Detail("playing " + song.report.song);
    {
        // The block ends the progress line here: its destructor wipes the text before "stopped at"
        // is printed, which could otherwise land on the same terminal row.
        ProgressLine progress(context.err, context.ShowsProgress());
        while (!(*synth)->Finished() && !context.stop.StopRequested()) {
            progress.Show(PlayPosition(summary, (*synth)->Tick()));
            devices.clock.Wait(kRefresh);
        }
    }
    output->reset(); // the device stops rendering before the synth goes
    if (context.stop.StopRequested() && !context.Quiet())
        context.out << "stopped at " << PlayPosition(summary, (*synth)->Tick()) << '\n';
    return kExitOk;
}

int PlayCommand(CliContext& context, const PlayOptions& options) {
    if (!SoundLibrariesOpen(context, false)) return kExitUnusable;
    const FluidLogRoute log(FluidLogFor(context));
    int status = kExitOk;
    // status is filled in by the call and is the exit status to return when no song comes back.
    const std::optional<SongToHear> hear =
        PrepareToHear(context, options.input, options.songGiven ? std::optional(options.song) : std::nullopt,
                      options.soundFont, status);
    if (!hear) return status;
    if (context.playerDevices) return Play(context, *context.playerDevices, hear->song, hear->soundFont);
    SteadyClock clock;
    // PlayerDevices holds the clock by reference, so it has to live in this frame until Play
    // returns.
    return Play(context, PlayerDevices{clock, AudioDevice(options.audioDriver)}, hear->song, hear->soundFont);
}

} // namespace

std::function<int()> AddPlayCommand(CLI::App& app, CliContext& context) {
    // The parser writes into these fields and the returned closure reads them later, so they must
    // outlive this function; the closure's copy of the pointer sees to that.
    auto options = std::make_shared<PlayOptions>();
    CLI::App* command =
        app.add_subcommand("play", "Play a song as its MIDI file will sound, showing where it is; Ctrl-C stops");
    command
        ->add_option("INPUT", options->input,
                     "A song file (.sng; - reads it from standard input), or a disk with --song")
        ->required();
    CLI::Option* song =
        command->add_option("--song", options->song, "The song of the disk: its slot number (0-119) or its name");
    command->add_option("--soundfont", options->soundFont,
                        "The SoundFont file to play with (default: a General MIDI one installed on the system)");
    command->add_option("--audio-driver", options->audioDriver,
                        "FluidSynth's audio driver to play through, such as pulseaudio, alsa, jack or sdl2 "
                        "(default: FluidSynth's own)");
    return [&context, options, song] {
        options->songGiven = song->count() > 0;
        return PlayCommand(context, *options);
    };
}

} // namespace tembrix
