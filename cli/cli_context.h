#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string_view>

#include "engine/progress_observer.h"
#include "engine/stop_token.h"
#include "sound/sound_libraries.h"

namespace tembrix {

// Exit statuses of the tool.
inline constexpr int kExitOk = 0;     // damaged songs included: converted as far as they go
inline constexpr int kExitFailed = 1; // a song (or a write) failed
inline constexpr int kExitUsage = 2;
inline constexpr int kExitUnusable = 3; // the disk, the song or the destination cannot be used
// Interrupted: 128 plus the signal's number (InterruptedExitStatus).

enum class Verbosity { Quiet, Normal, Verbose };

struct PlayerDevices;

// What a subcommand works with.
struct CliContext {
    std::ostream& out;
    std::ostream& err;
    ProgressObserver& progress;
    StopToken stop; // the interrupts InterruptGuard catches
    bool outIsTerminal = false;
    bool errIsTerminal = false;
    bool colour = false;
    Verbosity verbosity = Verbosity::Normal;
    const PlayerDevices* playerDevices = nullptr; // null: the steady clock and FluidSynth's audio drivers
    SoundLibraries soundLibraries{};              // what play and render open
    int in = -1;                                  // standard input, for a song file given as "-"
    bool inIsTerminal = false;
    // The observer of each disk of `convert --all` (see RunCli).
    std::function<std::unique_ptr<ProgressObserver>(std::size_t disk)> progressFor = {};

    bool Quiet() const { return verbosity == Verbosity::Quiet; }
    bool Verbose() const { return verbosity == Verbosity::Verbose; }
    // Progress lines only make sense where someone watches them.
    bool ShowsProgress() const { return errIsTerminal && !Quiet(); }

    // The same context with its text going to `toOut` and `toErr` (terminals
    // only where these are this context's own) and its conversions reporting
    // to `watcher`.
    CliContext For(std::ostream& toOut, std::ostream& toErr, ProgressObserver& watcher) const;

    // "tembrix: error: ..." and its kin, one line each on err.
    void Error(std::string_view text) const;
    void Warning(std::string_view text) const;
    // Said only with --verbose.
    void Detail(std::string_view text) const;
};

} // namespace tembrix
