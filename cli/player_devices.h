#pragma once

#include "sound/audio_output.h"
#include "sound/clock.h"

namespace tembrix {

// What `play` needs of the world: time to wait on between looks at the
// position, and somewhere to send the sound. Tests pass their own.
struct PlayerDevices {
    Clock& clock;
    AudioOutputFactory openOutput;
};

} // namespace tembrix
