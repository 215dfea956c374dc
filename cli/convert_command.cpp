#include "cli/convert_command.h"

#include <memory>
#include <string>

#include "cli/input_kind.h"
#include "cli/interrupt_guard.h"
#include "engine/convert.h"

namespace tembrix {

namespace {

struct ConvertOptions {
    std::string input;
    std::string output;
};

int ConvertSongFile(CliContext& context, const ConvertOptions& options) {
    AbortRequested = 0;
    ConvertResult result;
    {
        InterruptGuard interrupts;
        result = ConvertSong(context.statusWindow, options.input, options.output);
    }
    if (result.outcome == ConvertOutcome::Cancelled) {
        context.err << "tembrix: interrupted: " << options.output << " is incomplete\n";
        return kExitInterrupted;
    }
    const std::string description = DescribeResult(result, options.input, options.output);
    if (result.Failed()) {
        context.err << "tembrix: " << description << '\n';
        return result.outcome == ConvertOutcome::WriteFailed ? kExitFailed : kExitUnusable;
    }
    if (result.damaged) context.err << "tembrix: warning: " << description << '\n';
    return kExitOk;
}

} // namespace

void AddConvertCommand(CLI::App& app, CliContext& context) {
    auto options = std::make_shared<ConvertOptions>();
    CLI::App* command = app.add_subcommand("convert", "Convert a song file into a Standard MIDI File");
    command->add_option("INPUT", options->input, "The song file (an .sng file from a sequencer disk)")->required();
    command->add_option("-o,--output", options->output, "The MIDI file to write (replaced if it exists)")->required();
    command->callback([&context, options] {
        if (ClassifyInput(options->input) == InputKind::Disk) {
            context.err << "tembrix: " << options->input << " is a disk, not a song file\n";
            context.exitCode = kExitUsage;
            return;
        }
        context.exitCode = ConvertSongFile(context, *options);
    });
}

} // namespace tembrix
