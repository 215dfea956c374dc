/*
 * Words the mistakes of a command line: an unknown option or command, an argument too many, or an
 * error CLI11 raised itself. Each report is a first line saying what is wrong, with the nearest
 * known word where one is found, and a second from SayWhereToLook. The command in use decides the
 * prefix of the first line and the help the second one names.
 */
#include "cli/usage_error.h"

#include <algorithm>

#include <fmt/format.h>

#include "cli/nearest_word.h"

namespace tembrix {

namespace {

// CLI11 keeps option groups as subcommands without a name; the filter leaves them out of lists and
// suggestions.
std::vector<const CLI::App*> Commands(const CLI::App& app) {
    return app.get_subcommands([](const CLI::App* command) { return !command->get_name().empty(); });
}

std::vector<std::string> CommandNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* command : Commands(app)) names.push_back(command->get_name());
    return names;
}

// The command being parsed, if any.
const CLI::App* CommandInUse(const CLI::App& app) {
    // Called without a filter, get_subcommands gives the subcommands that were parsed, not those
    // that exist.
    const std::vector<CLI::App*> parsed = app.get_subcommands();
    return parsed.empty() ? nullptr : parsed.front();
}

// CLI11 stores names without their dashes; they are put back so that candidates compare with the
// word as it was typed.
void AddOptionNames(const CLI::App& app, std::vector<std::string>& names) {
    for (const CLI::Option* option : app.get_options([](const CLI::Option* o) { return o->nonpositional(); })) {
        for (const std::string& name : option->get_snames()) names.push_back("-" + name);
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    }
}

std::string Suggestion(const std::string& word, const std::vector<std::string>& candidates) {
    const std::optional<std::string> nearest = NearestWord(word, candidates);
    return nearest ? fmt::format("; did you mean '{}'?", *nearest) : "";
}

// The second line of every usage error: where to read on.
void SayWhereToLook(const CliContext& context, const CLI::App& app, const CLI::App* command) {
    if (command)
        context.Error(fmt::format("see '{} help {}'", app.get_name(), command->get_name()));
    else
        context.Error(
            fmt::format("the commands are {}; see '{} help'", fmt::join(CommandNames(app), ", "), app.get_name()));
}

std::string CommandPrefix(const CLI::App* command) {
    return command ? command->get_name() + ": " : "";
}

} // namespace

std::string ShortUsage(const CLI::App& app) {
    const std::vector<const CLI::App*> commands = Commands(app);
    // The longest name sets the column: with "list" and "convert" the width is 7, so "list" gets
    // three spaces of padding before the two that separate the description.
    std::size_t width = 0;
    for (const CLI::App* command : commands) width = std::max(width, command->get_name().size());
    std::string text = fmt::format("Usage: {} [OPTIONS] COMMAND [ARGS]...\n\nCommands:\n", app.get_name());
    for (const CLI::App* command : commands)
        text += fmt::format("  {:<{}}  {}\n", command->get_name(), width, command->get_description());
    return text + fmt::format("\n'{0} help COMMAND' tells more of one command, '{0} --help' of all.\n", app.get_name());
}

bool ReportUnknownWord(const CliContext& context, const CLI::App& app) {
    // The argument true makes CLI11 collect the leftovers of subcommands as well as the app's own.
    const std::vector<std::string> unknown = app.remaining(true);
    if (unknown.empty()) return false;
    const CLI::App* command = CommandInUse(app);
    const std::string& word = unknown.front();
    // A lone "-" has size 1 and so is not taken for an option.
    if (word.size() > 1 && word.front() == '-') {
        // Cuts off a value: "--form=x" is looked up as "--form". Without '=' find gives npos, and
        // substr keeps the whole word.
        const std::string option = word.substr(0, word.find('='));
        std::vector<std::string> known;
        // Both sets are candidates, since a global option may have been mistyped after the
        // command.
        if (command) AddOptionNames(*command, known);
        AddOptionNames(app, known);
        context.Error(
            fmt::format("{}unknown option '{}'{}", CommandPrefix(command), option, Suggestion(option, known)));
    } else if (!command) {
        // That function prints the second line itself, so returning here avoids saying it twice.
        ReportUnknownCommand(context, app, word);
        return true;
    } else {
        context.Error(fmt::format("{}unexpected argument '{}'", CommandPrefix(command), word));
    }
    SayWhereToLook(context, app, command);
    return true;
}

void ReportUnknownCommand(const CliContext& context, const CLI::App& app, const std::string& word) {
    context.Error(fmt::format("unknown command '{}'{}", word, Suggestion(word, CommandNames(app))));
    SayWhereToLook(context, app, nullptr);
}

void ReportParseError(const CliContext& context, const CLI::App& app, const CLI::ParseError& error) {
    const CLI::App* command = CommandInUse(app);
    context.Error(CommandPrefix(command) + error.what());
    SayWhereToLook(context, app, command);
}

} // namespace tembrix
