#pragma once

#include <cstdint>
#include <string>

#include "cli/midi_summary.h"

namespace tembrix {

// "1:23 / 3:05, bar 41": how far into the song `tick` is, of how long, and
// in which bar.
std::string PlayPosition(const MidiSummary& song, std::int64_t tick);

// "1:23", or "1:02:03" past the hour.
std::string ClockTime(double seconds);

} // namespace tembrix
