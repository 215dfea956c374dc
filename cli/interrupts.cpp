#include "cli/interrupt_guard.h"

namespace tembrix {

namespace {

// The one thing a signal or console handler touches: a lock-free atomic.
StopSource interrupts;

} // namespace

void RequestInterrupt(int signal) {
    interrupts.RequestStop(signal);
}

StopToken InterruptToken() {
    return interrupts;
}

void ClearInterrupt() {
    interrupts.Reset();
}

int InterruptedExitStatus() {
    const int signal = interrupts.Reason();
#ifdef SIGHUP
    if (signal == SIGHUP) return 128 + SIGHUP;
#endif
    return 128 + (signal == SIGTERM ? SIGTERM : SIGINT);
}

} // namespace tembrix
