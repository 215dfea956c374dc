#pragma once

#include "engine/expected.h"

namespace tembrix {

// The libraries that make sound, by soname. Converting never needs them, so
// they are opened when a song is first played or rendered rather than linked.
struct SoundLibraries {
    const char* fluidSynth = "libfluidsynth.so.3";
    const char* sndfile = "libsndfile.so.1"; // for audio files only
};

// Whether the libraries in `names` open (FluidSynth, and libsndfile too
// when `audioFiles`), so that a command can say so before it starts.
// SoundLibraryMissing, naming the first that does not.
Expected<void> CheckSoundLibraries(const SoundLibraries& names, bool audioFiles);

} // namespace tembrix
