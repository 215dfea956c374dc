#pragma once

#include <CLI/CLI.hpp>

#include <functional>

#include "cli/cli_context.h"

namespace tembrix {

// `tembrix help [COMMAND]`: the whole help, or one command's, as --help
// writes it. Add it after the other commands, so that it knows them all.
std::function<int()> AddHelpCommand(CLI::App& app, CliContext& context);

} // namespace tembrix
