#pragma once

#include <CLI/CLI.hpp>

#include <functional>

#include "cli/cli_context.h"

namespace tembrix {

// `tembrix info SONGFILE` and `tembrix info DISK --song SLOT|NAME`, with
// `--json`; the returned action runs it once parsed.
std::function<int()> AddInfoCommand(CLI::App& app, CliContext& context);

} // namespace tembrix
