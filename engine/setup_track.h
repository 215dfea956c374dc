#pragma once

#include "engine/measure_table.h"
#include "engine/platform.h"
#include "engine/song_layout.h"
#include "engine/song_output.h"

namespace tembrix {

inline constexpr int kSetupStatusLine = 100;

// Writes the "Setup" track: the base tempo, the song's tempo changes and a
// time signature for each entry of `table`, in time order.
void WriteSetupTrack(StatusWindow& statusWindow, SongReader& song, SongOutput& out, const MeasureTable& table);

} // namespace tembrix
