/*
 * Routes the guard's signals to RequestInterrupt and puts the earlier actions back on destruction,
 * so guards that overlap must end in reverse order.
 */
#include "cli/interrupt_guard.h"

namespace tembrix {

InterruptGuard::InterruptGuard() {
    struct sigaction action {};
    action.sa_handler = RequestInterrupt;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &previous_[i]);
}

InterruptGuard::~InterruptGuard() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
}

} // namespace tembrix
