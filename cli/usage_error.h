#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "cli/cli_context.h"

namespace tembrix {

// What `tembrix` alone prints: how it is called, its commands, where to read more.
std::string ShortUsage(const CLI::App& app);

// Names the first word of the command line that `app` took in without
// knowing it (an option, a command, an argument too many), with the nearest
// word it knows. False when there is none.
bool ReportUnknownWord(const CliContext& context, const CLI::App& app);

// "unknown command 'lis'; did you mean 'list'?", with the list of commands.
void ReportUnknownCommand(const CliContext& context, const CLI::App& app, const std::string& word);

// Any other mistake CLI11 finds (a missing argument, options that exclude
// each other), said as the tool says its errors.
void ReportParseError(const CliContext& context, const CLI::App& app, const CLI::ParseError& error);

} // namespace tembrix
