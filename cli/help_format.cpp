/*
 * Builds the closing part of a help text, which differs between the tool itself and its commands.
 */
#include "cli/help_format.h"

namespace tembrix {

std::string HelpFormatter::make_footer(const CLI::App* app) const {
    const CLI::App* parent = app->get_parent();
    if (parent == nullptr) return CLI::Formatter::make_footer(app);
    std::string text = "Options of every command (also before it):\n";
    for (const CLI::Option* option : parent->get_options([&](const CLI::Option* candidate) {
             return candidate != parent->get_help_ptr() && candidate != parent->get_version_ptr();
         }))
        text += make_option(option, false);
    // CLI11 hands a new subcommand its parent's footer, so only a footer that differs is the
    // command's own.
    if (app->get_footer() != parent->get_footer()) text += '\n' + app->get_footer() + '\n';
    return text + "\nWhat DISK may be, the exit statuses and the environment: " + parent->get_name() + " --help\n";
}

} // namespace tembrix
