#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/song_writer.h"

namespace tembrix {

// The bundled example: eight bars of melody, bass and drums, with program
// changes, two tempo changes and a bar of 3/4 time between bars of 4/4.
SongSpec DemoSong();

// What a MIDI reader should find in the converted demo, one fact a line:
//   note TRACK TICK CHANNEL KEY VELOCITY DURATION   (TRACK 1 to 8, CHANNEL 0 to 15)
//   tempo TICK BEATS_PER_MINUTE
//   timesig TICK NUMERATOR DENOMINATOR
std::vector<std::string> DemoExpectations();

} // namespace tembrix
