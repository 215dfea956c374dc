#pragma once

#include "engine/measure_table.h"
#include "engine/progress_observer.h"
#include "engine/song_layout.h"
#include "engine/song_output.h"
#include "engine/stop_token.h"

namespace tembrix {

// Writes the "Setup" track: the base tempo, the song's tempo changes and a
// time signature for each entry of `table`, in time order.
void WriteSetupTrack(ProgressObserver& progress, StopToken stop, SongReader& song, SongOutput& out,
                     const MeasureTable& table);

} // namespace tembrix
