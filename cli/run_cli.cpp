#include "cli/run_cli.h"

#include <CLI/CLI.hpp>

#include "cli/cli_context.h"
#include "cli/convert_command.h"

namespace tembrix {

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err, StatusWindow& statusWindow) {
    CliContext context{out, err, statusWindow};
    CLI::App app("Converts Roland MC-500 sequencer songs into Standard MIDI Files.", "tembrix");
    app.set_version_flag("--version", "tembrix " TEMBRIX_VERSION);
    app.require_subcommand(1);
    AddConvertCommand(app, context);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        app.exit(e, out, err);
        return kExitUsage;
    }
    return context.exitCode;
}

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    SilentStatusWindow silent;
    return RunCli(argc, argv, out, err, silent);
}

} // namespace tembrix
