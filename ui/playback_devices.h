#pragma once

#include <functional>
#include <memory>

#include "sound/audio_output.h"

namespace tembrix {

// Calls back every so often while started, so the window can look at where
// the song is without ever waiting for it.
class PositionTimer {
public:
    virtual ~PositionTimer() = default;
    virtual void Start(std::function<void()> look) = 0;
    virtual void Stop() = 0;
};

// What playing in the window needs of the world: somewhere to send the sound
// and a timer to look at the position by. Tests put in their own, which
// render and call back only when the test says.
struct PlaybackDevices {
    AudioOutputFactory openOutput;
    std::function<std::unique_ptr<PositionTimer>()> makeTimer;
};

// The devices in use: FluidSynth's default audio driver and a QTimer, unless
// a test has set others.
PlaybackDevices CurrentPlaybackDevices();

// Puts `devices` in place of the real ones, field by field (an empty field
// keeps the real one); all empty puts the real ones back. Returns what it
// replaces.
PlaybackDevices SetPlaybackDevices(PlaybackDevices devices);

} // namespace tembrix
