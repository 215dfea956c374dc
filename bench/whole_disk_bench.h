#pragma once

#include <benchmark/benchmark.h>

#include "bench/disk_conversion.h"
#include "engine/platform.h"

namespace tembrix {

// Times converting the whole disk with `statusWindow` as the pump, and checks
// afterwards that the files came out as before.
inline void TimeWholeDiskConversion(benchmark::State& state, StatusWindow& statusWindow) {
    const WholeDiskFixture& disk = WholeDisk();
    for (auto _ : state) ConvertDiskIntoFolder(disk.imagePath, disk.outputFolder, statusWindow);
    if (!WholeDiskOutputIntact(disk)) state.SkipWithError("the MIDI files changed");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(disk.songSlots.size()));
}

} // namespace tembrix
