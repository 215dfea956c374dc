#pragma once

#include "engine/platform_interface.h"

namespace tembrix {

// The platform of the system this program runs on, for the hosts to hand
// to the core.
Platform& NativePlatform();

} // namespace tembrix
