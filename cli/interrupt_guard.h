#pragma once

#include <csignal>
#include <iterator>

#include "engine/stop_token.h"

namespace tembrix {

// While it lives, Ctrl-C (SIGINT), SIGTERM and SIGHUP ask the command
// line's conversions to stop, leaving the signal's number, instead of ending
// the process, so that a conversion can stop cleanly and the tool can say
// what was done. On Windows, Ctrl-C and Ctrl-Break count as SIGINT and
// closing the console as SIGTERM.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

#ifndef _WIN32
private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous_[std::size(kSignals)]{};
#endif
};

// What the guard's handler does: asks the command line's conversions to
// stop, keeping `signal` for the exit status. Safe in a signal handler.
void RequestInterrupt(int signal);

// What the command line's conversions check: set by the guard's signals.
StopToken InterruptToken();

// Forgets an interrupt that came before the command starts.
void ClearInterrupt();

// The exit status for the interrupt that stopped the command: 128 plus the
// signal's number, as a shell gives for a process the signal ended; 130,
// as for Ctrl-C, when it was asked for some other way.
int InterruptedExitStatus();

} // namespace tembrix
