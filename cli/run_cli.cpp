/*
 * Builds the command line, parses it and runs the chosen command. Each Add...Command function
 * registers a subcommand and returns the closure that runs it; these are kept in pairs, and after
 * the parse RunParsed calls the one whose subcommand was used. The commands share one CliContext
 * by reference: streams and devices are set before they are registered, colour and verbosity only
 * after the parse, so a closure must read those when it runs. Results and help texts alike pass
 * through CheckOutput, which can turn success into failure.
 */
#include "cli/run_cli.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "cli/cli_context.h"
#include "cli/colour_choice.h"
#include "cli/convert_command.h"
#include "cli/help_command.h"
#include "cli/help_format.h"
#include "cli/info_command.h"
#include "cli/interrupt_guard.h"
#include "cli/list_command.h"
#include "cli/play_command.h"
#include "cli/render_command.h"
#include "cli/usage_error.h"

namespace tembrix {

namespace {

constexpr const char* kDescription = "Converts Roland MC-500 sequencer songs into Standard MIDI Files.";

constexpr const char* kFooter = R"(Usage by task:
  tembrix list DISK [--json]
  tembrix convert SONGFILE -o OUT.mid [--format 0] [--title]
  tembrix convert DISK --song SLOT|NAME -o OUT.mid [--format 0] [--title]
  tembrix convert DISK... --all -o DIR [--force] [--dry-run] [--report FILE] [-j N] [--format 0] [--title]
  tembrix info SONGFILE [--json] [--format 0] [--title]
  tembrix info DISK [--json]
  tembrix info DISK --sectors [--json]
  tembrix info DISK --song SLOT|NAME [--json] [--png ROLL.png] [--format 0] [--title]
  tembrix play SONGFILE | DISK --song SLOT|NAME [--soundfont FILE]
  tembrix render DISK --song SLOT|NAME -o OUT.wav|OUT.flac
  tembrix render DISK --all -o DIR [--audio-format wav|flac] [--force]
  tembrix help [COMMAND]

DISK is a folder (a mounted floppy, or the files copied off one), a disk
image (raw .img or .ima, a hard disk image's first FAT partition, HFE, IMD,
TD0, SCP, a KryoFlux stream set by its folder or any of its files; an image
gzip-compressed (.gz) or in a .zip too) or a floppy device such as
/dev/sdb; it is only ever read. A regular file that holds a FAT file system
is a disk image; any other file is a song file (tnb000NN.sng), and "-" is
the song on standard input. "-o -" writes one song's MIDI file to standard
output. With --all, each song becomes "NNN Name.mid" in DIR, named from its
slot and a safe form of its name; with several disks, in a folder of DIR
named after its disk. Run it again after a failure or an interruption:
files that are already right are left as they are ("unchanged"), and only
what is missing is written.

A MIDI file is format 1 unless --format 0 asks for one track holding every
event, for hardware players that read nothing else; format 0 cannot keep
two tracks on one channel apart when their ports differ, and says so in a
warning. --title names the first track after the song rather than "Setup",
as DAWs take that name for the song's title.

Exit status:
  0    done; damaged songs included: they convert as far as they go, with a warning
  1    some song failed (or a write failed part-way, standard output included)
  2    usage error: unknown option, missing argument, no such song
  3    disk or file unreadable or not a song, or the destination cannot be used; no sound font, no audio device
  130  interrupted by Ctrl-C; the message names the incomplete file (play just stops, with 0); convert
       --all says what is left instead: it never leaves an incomplete file under a song's name
  143  stopped by SIGTERM (129: by SIGHUP), as for Ctrl-C

Environment (for --color=auto):
  NO_COLOR  when set and not empty, messages are not coloured
  TERM      when dumb, messages are not coloured)";

// Pairs a subcommand, which the main CLI::App owns, with what runs it.
struct Command {
    CLI::App* app;
    std::function<int()> run;
};

// What --color said, as far as the parse got before it failed.
std::string GivenColourChoice(const CLI::Option& option) {
    const std::vector<std::string>& given = option.results();
    const auto& choices = ColourChoices();
    // The parse may have failed before the value was checked, so it is checked here. With "--color
    // always" and then a bad option the answer is "always"; with "--color pink" it is "auto". The
    // last value given counts.
    if (!given.empty() && std::find(choices.begin(), choices.end(), given.back()) != choices.end()) return given.back();
    return "auto";
}

int RunParsed(const CliContext& context, const CLI::App& app, const std::vector<Command>& commands) {
    // Unknown words come first: the parser lets them through, and a command run in spite of them
    // might do something other than what was asked.
    if (ReportUnknownWord(context, app)) return kExitUsage;
    for (const Command& command : commands)
        if (command.app->parsed()) return command.run();
    // Reached when no subcommand was given, which the parser allows; it is still a usage error.
    context.err << ShortUsage(app);
    return kExitUsage;
}

// As GNU tools do: output that never reached its file fails the run, even
// one that went well otherwise.
int CheckOutput(const Console& console, const CliContext& context, int status) {
    // Buffered text may not have reached the file yet, so a full disk can show up only at this
    // flush. The stream's state is tested after it.
    console.out.flush();
    if (console.out) return status;
    // A console need not supply outErrno; without it, or when it gives 0, the message goes without
    // a cause.
    const int error = console.outErrno ? console.outErrno() : 0;
    context.Error(error != 0 ? fmt::format("writing standard output: {}", std::strerror(error))
                             : std::string("writing standard output failed"));
    // An earlier failure keeps its own status, which says more: 3 stays 3, and only 0 becomes 1.
    return status == kExitOk ? kExitFailed : status;
}

} // namespace

int RunCli(int argc, const char* const* argv, const Console& console, ProgressObserver& progress,
           ProgressObserverMaker perDisk) {
    // Declared before the app and the commands, whose closures refer to it, so it is destroyed
    // after them.
    CliContext context{console.out, console.err, progress, InterruptToken()};
    context.progressFor = std::move(perDisk);
    context.outIsTerminal = console.outIsTerminal;
    context.errIsTerminal = console.errIsTerminal;
    context.playerDevices = console.playerDevices;
    context.soundLibraries = console.soundLibraries;
    context.in = console.in;
    context.inIsTerminal = console.inIsTerminal;

    CLI::App app(kDescription, "tembrix");
    app.formatter(std::make_shared<HelpFormatter>());
    app.footer(kFooter);
    app.set_version_flag("--version", "tembrix " TEMBRIX_VERSION);
    // None is accepted too, so that RunParsed can answer with the short usage rather than the
    // parser with an error.
    app.require_subcommand(0, 1);
    // On Windows too "/x" is a path (Wine's, or a script's), never an option.
    app.allow_windows_style_options(false);
    // Words it does not know are kept, to be named with the nearest it knows.
    app.allow_extras();
    bool quiet = false;
    bool verbose = false;
    std::string colour = "auto";
    CLI::Option* quietFlag =
        app.add_flag("-q,--quiet", quiet, "Say nothing but warnings and errors: no progress, no summary");
    CLI::Option* verboseFlag = app.add_flag("-v,--verbose", verbose, "Also say what was read and written");
    quietFlag->excludes(verboseFlag);
    CLI::Option* colourOption =
        app.add_option("--color", colour, "Colour the messages: auto (on a terminal), always or never")
            ->check(CLI::IsMember(ColourChoices()))
            ->type_name("WHEN");

    std::vector<Command> commands;
    // The argument is evaluated before the body runs, so the subcommand is registered by then and
    // is the last in the list. An empty filter asks for all of them, in the order they were added.
    // Registering two subcommands in one argument would pair the closure with the second.
    const auto add = [&](std::function<int()> run) {
        commands.push_back({app.get_subcommands({}).back(), std::move(run)});
    };
    add(AddListCommand(app, context));
    add(AddConvertCommand(app, context));
    add(AddInfoCommand(app, context));
    add(AddPlayCommand(app, context));
    add(AddRenderCommand(app, context));
    // Lets options of the main program, such as --quiet, also stand after the subcommand's name.
    // Only the commands added so far get this; help is added after the loop.
    for (const Command& command : commands) command.app->fallthrough();

    add(AddHelpCommand(app, context));
    try {
        // The parser reports a request for help or the version by throwing. Those types derive
        // from ParseError, so their handlers must come before it, or --help would end as a usage
        // error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return CheckOutput(console, context, app.exit(e, console.out, console.err));
    } catch (const CLI::CallForAllHelp& e) {
        return CheckOutput(console, context, app.exit(e, console.out, console.err));
    } catch (const CLI::CallForVersion& e) {
        return CheckOutput(console, context, app.exit(e, console.out, console.err));
    } catch (const CLI::ParseError& e) {
        // The parse broke off, so the variable may still hold "auto"; the option's raw results are
        // asked instead. This comes before the reports below, which need the colour settled.
        context.colour = ColourWanted(GivenColourChoice(*colourOption), console.errIsTerminal, console.environment);
        // A word it did not know is the likelier cause of what followed.
        if (!ReportUnknownWord(context, app)) ReportParseError(context, app, e);
        return kExitUsage;
    }
    context.colour = ColourWanted(colour, console.errIsTerminal, console.environment);
    // quiet and verbose exclude each other, so the order of these tests does not matter.
    context.verbosity = quiet ? Verbosity::Quiet : verbose ? Verbosity::Verbose : Verbosity::Normal;
    return CheckOutput(console, context, RunParsed(context, app, commands));
}

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err, ProgressObserver& progress) {
    return RunCli(argc, argv, Console{out, err}, progress);
}

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    // Lives until the call below returns, as the context made there uses the observer throughout
    // the run.
    NoProgress silent;
    return RunCli(argc, argv, out, err, silent);
}

} // namespace tembrix
