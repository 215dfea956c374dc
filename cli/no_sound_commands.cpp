// play and render where there is no synthesizer to make sound with: the
// commands are there, so that `help` and a script find them, and say why
// they cannot run.
#include <memory>
#include <string>
#include <vector>

#include "cli/play_command.h"
#include "cli/render_command.h"

namespace tembrix {

namespace {

std::function<int()> AddNoSoundCommand(CLI::App& app, CliContext& context, const std::string& name,
                                       const std::string& description) {
    CLI::App* command = app.add_subcommand(name, description);
    // Whatever follows is taken, so that a command line made for another
    // build hears why it cannot run rather than what it got wrong.
    auto words = std::make_shared<std::vector<std::string>>();
    command->add_option("ARGS", *words, "Not used: this build has no sound");
    for (const char* option : {"-o,--output", "--song", "--soundfont", "--audio-driver", "--audio-format"})
        command->add_option(option, "Not used");
    auto given = std::make_shared<bool>();
    for (const char* flag : {"--all", "--force"}) command->add_flag(flag, *given, "Not used");
    return [&context, name, words, given] {
        context.Error(name + ": this build has no sound; play and render need FluidSynth, which the Windows "
                             "build does not have: convert the song and play the MIDI file");
        return kExitUsage;
    };
}

} // namespace

std::function<int()> AddPlayCommand(CLI::App& app, CliContext& context) {
    return AddNoSoundCommand(app, context, "play", "Play a song (not in this build: it has no sound)");
}

std::function<int()> AddRenderCommand(CLI::App& app, CliContext& context) {
    return AddNoSoundCommand(app, context, "render",
                             "Render songs to audio files (not in this build: it has no sound)");
}

} // namespace tembrix
