#pragma once

#include <benchmark/benchmark.h>

#include "bench/disk_conversion.h"
#include "bench/fixture.h"
#include "bench/temp_folder.h"
#include "engine/progress_observer.h"

namespace tembrix {

// Times converting the whole disk with `progress` as the pump, into a folder
// emptied outside the timing, and checks afterwards that the files came out
// as before.
inline void TimeWholeDiskConversion(benchmark::State& state, ProgressObserver& progress) {
    const WholeDiskFixture* disk = Fixture(state, WholeDisk);
    if (disk == nullptr) return;
    try {
        for (auto _ : state) {
            state.PauseTiming();
            EmptyFolder(disk->outputFolder);
            state.ResumeTiming();
            ConvertDiskIntoFolder(disk->imagePath, disk->outputFolder, progress);
        }
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    if (!WholeDiskOutputIntact(*disk)) state.SkipWithError("the MIDI files changed");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(disk->files.size()));
}

// Times converting the whole disk into memory with `progress` as the pump,
// and checks that every file came out as before.
inline void TimeWholeDiskInMemory(benchmark::State& state, ProgressObserver& progress) {
    const WholeDiskFixture* disk = Fixture(state, WholeDisk);
    if (disk == nullptr) return;
    bool same = true;
    try {
        for (auto _ : state) same = ConvertDiskInMemory(disk->imagePath, progress) == disk->midiFiles && same;
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    if (!same) state.SkipWithError("the MIDI files changed");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(disk->files.size()));
}

} // namespace tembrix
