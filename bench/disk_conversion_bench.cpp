#include <benchmark/benchmark.h>

#include "bench/disk_conversion.h"
#include "bench/floor_io.h"
#include "bench/whole_disk_bench.h"
#include "engine/progress_observer.h"

namespace tembrix {
namespace {

void ConvertDisk(benchmark::State& state) {
    NoProgress silent;
    TimeWholeDiskConversion(state, silent);
}

void DiskFloor(benchmark::State& state) {
    const WholeDiskFixture* disk = Fixture(state, WholeDisk);
    if (disk == nullptr) return;
    std::vector<std::uint8_t> image(disk->imageSize);
    for (auto _ : state) {
        ReadInOneCall(disk->imagePath, image);
        for (std::size_t i = 0; i < disk->songSlots.size(); ++i)
            WriteInOneCall(disk->outputFolder + "/" + MidiFileName(disk->songSlots[i]), disk->midiFiles[i]);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(disk->songSlots.size()));
}

BENCHMARK(ConvertDisk)->Name("WholeDisk/convert")->UseRealTime();
BENCHMARK(DiskFloor)->Name("WholeDisk/floor")->UseRealTime();

} // namespace
} // namespace tembrix
