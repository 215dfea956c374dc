#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/expected.h"
#include "sound/song_synth.h"

namespace tembrix {

// Sound on its way out: while it lives, something renders the synth and
// sends what it renders somewhere.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
};

// Opens an output that renders `synth`, or says why none could be opened.
using AudioOutputFactory = std::function<Expected<std::unique_ptr<AudioOutput>>(SongSynth& synth)>;

// FluidSynth's audio driver `driver` (its default, which reaches PipeWire,
// PulseAudio or ALSA, when empty), rendering from its own thread.
// NoAudioDevice, naming the driver and its complaint, when it cannot open.
Expected<std::unique_ptr<AudioOutput>> OpenAudioDevice(SongSynth& synth, const std::string& driver);

// The factory for OpenAudioDevice with `driver`.
AudioOutputFactory AudioDevice(const std::string& driver);

} // namespace tembrix
