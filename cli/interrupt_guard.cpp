#include "cli/interrupt_guard.h"

#include "engine/platform.h"

namespace tembrix {

namespace {
void RequestAbort(int) {
    AbortRequested = 1;
}
} // namespace

InterruptGuard::InterruptGuard() {
    struct sigaction action {};
    action.sa_handler = RequestAbort;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previous_);
}

InterruptGuard::~InterruptGuard() {
    ::sigaction(SIGINT, &previous_, nullptr);
}

} // namespace tembrix
