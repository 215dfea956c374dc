#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>

#include "cli/environment.h"
#include "engine/progress_observer.h"
#include "engine/stop_token.h"
#include "sound/sound_libraries.h"

namespace tembrix {

struct PlayerDevices;

// Where the tool's text goes, and whether someone watches it there: tables
// are aligned, progress shown and messages coloured only on a terminal.
struct Console {
    std::ostream& out;
    std::ostream& err;
    bool outIsTerminal = false;
    bool errIsTerminal = false;
    const PlayerDevices* playerDevices = nullptr; // what `play` waits on and plays through; null: the real ones
    SoundLibraries soundLibraries{};              // what play and render open
    // Why writing `out` failed, as an errno (0 when not known). Its buffer
    // keeps it: errno itself has moved on by the time the tool looks.
    std::function<int()> outErrno = {};
    // TERM and NO_COLOR, for colour.
    Environment environment = ProcessEnvironment();
    // Standard input, read for a song file given as "-", and whether it is a terminal.
    int in = 0;
    bool inIsTerminal = false;
};

// The whole command line tool; returns its exit status. Output goes to `out`,
// messages to `err`, so tests run it in-process.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// The same, reporting conversions' progress to `progress` (tests poll
// through it to interrupt a conversion at a known point).
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err, ProgressObserver& progress);

// Makes the observer that one disk of `convert --all` reports to,
// given the disk's place among the inputs; used from one thread at a time.
using ProgressObserverMaker = std::function<std::unique_ptr<ProgressObserver>(std::size_t disk)>;

// The same with streams that may be terminals, and the environment to read.
// Whatever the command's status, output that could not be written makes it
// a failure. Each disk of `convert --all` reports to an observer of `perDisk`'s
// making, when given; otherwise to `progress` when the disks are
// converted one after another, to a silent one each when not.
int RunCli(int argc, const char* const* argv, const Console& console, ProgressObserver& progress,
           ProgressObserverMaker perDisk = {});

} // namespace tembrix
