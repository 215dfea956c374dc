#include "cli/run_cli.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <functional>
#include <vector>

#include "cli/cli_context.h"
#include "cli/convert_command.h"
#include "cli/info_command.h"
#include "cli/list_command.h"
#include "cli/play_command.h"
#include "cli/render_command.h"

namespace tembrix {

namespace {

constexpr const char* kDescription = "Converts Roland MC-500 sequencer songs into Standard MIDI Files.";

constexpr const char* kFooter = R"(Usage by task:
  tembrix list DISK [--json]
  tembrix convert SONGFILE -o OUT.mid
  tembrix convert DISK --song SLOT|NAME -o OUT.mid
  tembrix convert DISK... --all -o DIR [--force] [--dry-run] [--report FILE] [-j N]
  tembrix info SONGFILE [--json]
  tembrix info DISK [--json]
  tembrix info DISK --song SLOT|NAME [--json] [--png ROLL.png]
  tembrix play SONGFILE | DISK --song SLOT|NAME [--soundfont FILE]
  tembrix render DISK --song SLOT|NAME -o OUT.wav|OUT.flac
  tembrix render DISK --all -o DIR [--format wav|flac] [--force]

DISK is a folder (a mounted floppy, or the files copied off one), a raw FAT
disk image (.img, .ima) or a floppy device such as /dev/sdb; it is only ever
read. A regular file that holds a FAT file system is a disk image; any other
file is a song file (tnb000NN.sng). With --all, each song becomes
"NNN Name.mid" in DIR, named from its slot and a safe form of its name; with
several disks, in a folder of DIR named after its disk. Run it again after a
failure or an interruption: files that are already right are left as they
are ("unchanged"), and only what is missing is written.

Exit status:
  0    done; damaged songs included: they convert as far as they go, with a warning
  1    some song failed (or a write failed part-way)
  2    usage error: unknown option, missing argument, no such song
  3    disk or file unreadable or not a song, or the destination cannot be used; no sound font, no audio device
  130  interrupted by Ctrl-C; the message names the incomplete file (play just stops, with 0); convert
       --all says what is left instead: it never leaves an incomplete file under a song's name
  143  stopped by SIGTERM (129: by SIGHUP), as for Ctrl-C

Environment:
  NO_COLOR  when set and not empty, messages are never coloured)";

bool ColourWanted(const Console& console) {
    const char* noColour = std::getenv("NO_COLOR");
    return console.errIsTerminal && (noColour == nullptr || *noColour == '\0');
}

} // namespace

int RunCli(int argc, const char* const* argv, const Console& console, StatusWindow& statusWindow,
           StatusWindowMaker perDisk) {
    CliContext context{console.out, console.err, statusWindow};
    context.statusWindowFor = std::move(perDisk);
    context.outIsTerminal = console.outIsTerminal;
    context.errIsTerminal = console.errIsTerminal;
    context.colour = ColourWanted(console);
    context.playerDevices = console.playerDevices;

    CLI::App app(kDescription, "tembrix");
    app.footer(kFooter);
    app.set_version_flag("--version", "tembrix " TEMBRIX_VERSION);
    app.require_subcommand(1);
    bool quiet = false;
    bool verbose = false;
    CLI::Option* quietFlag = app.add_flag("-q,--quiet", quiet, "Say nothing but warnings and errors: no progress, no summary");
    CLI::Option* verboseFlag = app.add_flag("-v,--verbose", verbose, "Also say what was read and written");
    quietFlag->excludes(verboseFlag);

    struct Command {
        CLI::App* app;
        std::function<int()> run;
    };
    std::vector<Command> commands;
    const auto add = [&](std::function<int()> run) { commands.push_back({app.get_subcommands({}).back(), std::move(run)}); };
    add(AddListCommand(app, context));
    add(AddConvertCommand(app, context));
    add(AddInfoCommand(app, context));
    add(AddPlayCommand(app, context));
    add(AddRenderCommand(app, context));
    for (const Command& command : commands) command.app->fallthrough();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, console.out, console.err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, console.out, console.err);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e, console.out, console.err);
    } catch (const CLI::ParseError& e) {
        app.exit(e, console.out, console.err);
        return kExitUsage;
    }
    context.verbosity = quiet ? Verbosity::Quiet : verbose ? Verbosity::Verbose : Verbosity::Normal;
    for (const Command& command : commands)
        if (command.app->parsed()) return command.run();
    return kExitUsage;
}

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err, StatusWindow& statusWindow) {
    return RunCli(argc, argv, Console{out, err}, statusWindow);
}

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    SilentStatusWindow silent;
    return RunCli(argc, argv, out, err, silent);
}

} // namespace tembrix
