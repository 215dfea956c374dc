#pragma once

#include <csignal>

namespace tembrix {

// While it lives, Ctrl-C (SIGINT) sets AbortRequested instead of ending the
// process, so a conversion can close the chunk it is writing.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    struct sigaction previous_ {};
};

} // namespace tembrix
