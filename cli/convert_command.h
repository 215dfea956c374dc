#pragma once

#include <CLI/CLI.hpp>

#include <functional>

#include "cli/cli_context.h"

namespace tembrix {

// `tembrix convert SONGFILE -o OUT.mid`, `tembrix convert DISK --song SLOT|NAME
// -o OUT.mid` and `tembrix convert DISK --all -o DIR`; the returned action
// runs it once parsed.
std::function<int()> AddConvertCommand(CLI::App& app, CliContext& context);

} // namespace tembrix
