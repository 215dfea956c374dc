#pragma once

#include <CLI/CLI.hpp>

#include <functional>

#include "cli/cli_context.h"

namespace tembrix {

// `tembrix render SONGFILE -o OUT.wav`, `render DISK --song SLOT|NAME -o
// OUT.flac` and `render DISK --all -o DIR`: the song as `convert` would
// write it, played into an audio file faster than real time.
std::function<int()> AddRenderCommand(CLI::App& app, CliContext& context);

} // namespace tembrix
