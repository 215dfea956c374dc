#pragma once

#include <csignal>
#include <iterator>

namespace tembrix {

// While it lives, Ctrl-C (SIGINT), SIGTERM and SIGHUP set AbortRequested to
// the signal's number instead of ending the process, so that a conversion
// can stop cleanly and the tool can say what was done. On Windows, Ctrl-C
// and Ctrl-Break count as SIGINT and closing the console as SIGTERM.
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

// The exit status for the abort that AbortRequested holds: 128 plus the
// signal's number, as a shell gives for a process the signal ended; 130,
// as for Ctrl-C, when it was asked for some other way.
int InterruptedExitStatus();

} // namespace tembrix
