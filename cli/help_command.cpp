/*
 * Prints the help of the whole tool or of one command, found by its exact name among the
 * subcommands.
 */
#include "cli/help_command.h"

#include <memory>
#include <string>

#include "cli/usage_error.h"

namespace tembrix {

namespace {

int Help(const CliContext& context, const CLI::App& app, const std::string& topic) {
    if (topic.empty()) {
        // Not app.help(): that would describe the command being run, this one.
        context.out << app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
        return kExitOk;
    }
    // An empty filter yields every subcommand added to app; the call without an argument would
    // yield only those parsed.
    for (const CLI::App* command : app.get_subcommands({}))
        if (command->get_name() == topic) {
            context.out << command->help(app.get_name());
            return kExitOk;
        }
    ReportUnknownCommand(context, app, topic);
    return kExitUsage;
}

} // namespace

std::function<int()> AddHelpCommand(CLI::App& app, CliContext& context) {
    // Shared with the returned action, because CLI11 writes into the string after this function
    // has returned.
    auto topic = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand("help", "Print the help of tembrix, or of one command");
    command->add_option("COMMAND", *topic, "The command to describe");
    command->fallthrough();
    return [&context, &app, topic] { return Help(context, app, *topic); };
}

} // namespace tembrix
