#pragma once

#include <ostream>

#include "engine/platform.h"

namespace tembrix {

// The whole command line tool; returns its exit status. Output goes to `out`,
// messages to `err`, so tests run it in-process.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// The same, reporting conversions' progress to `statusWindow` (tests pump
// through it to interrupt a conversion at a known point).
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err, StatusWindow& statusWindow);

} // namespace tembrix
