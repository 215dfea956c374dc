#pragma once

#include <string>
#include <vector>

#include "engine/expected.h"
#include "engine/platform_interface.h"

namespace tembrix {

// The General MIDI sound fonts Debian installs, best first: FluidR3 from
// fluid-soundfont-gm, then the smaller TimGM6mb from timgm6mb-soundfont.
const std::vector<std::string>& DefaultSoundFonts();

// The sound font to play with: `chosen` when it is given, else the first of
// `candidates` that is installed, as `platform` finds them. SoundFontUnusable
// when `chosen` cannot be read or is no SoundFont file, or when no candidate
// is installed. FluidSynth then reads the font by its name.
Expected<std::string> FindSoundFont(Platform& platform, const std::string& chosen,
                                    const std::vector<std::string>& candidates = DefaultSoundFonts());

} // namespace tembrix
