#pragma once

#include "cli/cli_context.h"
#include "conversion/song_conversion.h"

namespace tembrix {

// The exit status an error of a conversion gives: a write that failed part
// way is a failed song; anything that kept it from starting, an unusable input.
int ExitStatusOf(const Error& error);

// The error as the tool says it: --force is offered where it would help.
std::string CliMessage(const Error& error);

// Says how one conversion ended: its error or its damage. Returns the exit status.
int ReportConversion(const CliContext& context, const ConversionResult& result);

} // namespace tembrix
