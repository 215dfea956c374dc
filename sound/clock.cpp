/*
 * Waits in real time by putting the calling thread to sleep.
 */
#include "sound/clock.h"

#include <thread>

namespace tembrix {

void SteadyClock::Wait(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

} // namespace tembrix
