#pragma once

#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace tembrix {

// `tembrix convert SONGFILE -o OUT.mid`
void AddConvertCommand(CLI::App& app, CliContext& context);

} // namespace tembrix
