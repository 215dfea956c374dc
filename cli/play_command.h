#pragma once

#include <CLI/CLI.hpp>

#include <functional>

#include "cli/cli_context.h"

namespace tembrix {

// `tembrix play SONGFILE` and `tembrix play DISK --song SLOT|NAME`: the song
// as `convert` would write it, played until its end or Ctrl-C.
std::function<int()> AddPlayCommand(CLI::App& app, CliContext& context);

} // namespace tembrix
