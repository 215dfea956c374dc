/*
 * Swaps the signal handlers in on construction and puts the saved ones back on destruction.
 */
#include "cli/interrupt_guard.h"

#include "engine/platform.h"

namespace tembrix {

namespace {
void RequestAbort(int signal) {
    AbortRequested = signal;
}
} // namespace

InterruptGuard::InterruptGuard() {
    // Zeroed flags mean no SA_RESTART, so a blocking call that a signal interrupts can fail with
    // EINTR.
    struct sigaction action {};
    action.sa_handler = RequestAbort;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
}

InterruptGuard::~InterruptGuard() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
}

int InterruptedExitStatus() {
    const int signal = AbortRequested;
    // SIGTERM (15) gives 143, SIGHUP (1) gives 129.
    return 128 + (signal == SIGTERM || signal == SIGHUP ? signal : SIGINT);
}

} // namespace tembrix
