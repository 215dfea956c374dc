/*
 * Defines the one abort flag, clear at start, that loops poll.
 */
#include "engine/platform.h"

namespace tembrix {

volatile std::sig_atomic_t AbortRequested = 0;

} // namespace tembrix
