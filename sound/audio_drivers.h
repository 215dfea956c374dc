#pragma once

#include <string>
#include <vector>

namespace tembrix {

// The audio drivers of the FluidSynth this program runs with that can play
// (its file driver writes a file, which render does instead), by name.
std::vector<std::string> PlayingAudioDrivers();

} // namespace tembrix
