#pragma once

#include <ostream>

#include "engine/platform.h"

namespace tembrix {

// Exit statuses of the tool.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;      // a conversion failed part-way
inline constexpr int kExitUsage = 2;
inline constexpr int kExitUnusable = 3;    // the input or the output cannot be used
inline constexpr int kExitInterrupted = 130;

// What a subcommand works with, and where it leaves its exit status.
struct CliContext {
    std::ostream& out;
    std::ostream& err;
    StatusWindow& statusWindow;
    int exitCode = kExitOk;
};

} // namespace tembrix
