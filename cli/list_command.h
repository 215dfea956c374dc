#pragma once

#include <CLI/CLI.hpp>

#include <functional>

#include "cli/cli_context.h"

namespace tembrix {

// `tembrix list DISK [--json]`; the returned action runs it once parsed.
std::function<int()> AddListCommand(CLI::App& app, CliContext& context);

} // namespace tembrix
