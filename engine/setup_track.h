#pragma once

#include "engine/byte_sink.h"
#include "engine/measure_table.h"
#include "engine/platform.h"
#include "engine/song_layout.h"

namespace tembrix {

inline constexpr int kSetupStatusLine = 100;

// Appends the "Setup" chunk: the base tempo, the song's tempo changes and a
// time signature for each entry of `table`, in time order.
void WriteSetupTrack(StatusWindow& statusWindow, SongReader& song, ByteSink& destination, const MeasureTable& table);

} // namespace tembrix
