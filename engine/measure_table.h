#pragma once

#include <cstdint>
#include <vector>

#include "engine/progress_observer.h"
#include "engine/song_layout.h"
#include "engine/stop_token.h"

namespace tembrix {

// A time signature in force from the measure that starts at `startTick`.
struct TimeSignatureEntry {
    std::int32_t startTick = 0;
    std::uint8_t numerator = 0;   // beats per measure
    std::uint8_t denominator = 0; // 2, 4, 8 or 16
};

// The song's time signatures, one entry per change, in order of startTick.
struct MeasureTable {
    std::vector<TimeSignatureEntry> entries;
};

// Condenses the song's measure list into `table` (emptied first). Stops when
// asked to, and at the first entry the song cannot deliver whole.
void BuildMeasureTable(ProgressObserver& progress, StopToken stop, SongReader& song, MeasureTable& table);

} // namespace tembrix
