/*
 * Times the conversion of a full disk, into a folder and into memory, beside a floor that does
 * only the file work: one read of the image and one write for each MIDI file. The floor writes the
 * bytes that the fixture's own conversion produced, so both sides deal with the same names and
 * sizes.
 */
#include <benchmark/benchmark.h>

#include <exception>
#include <string>
#include <vector>

#include "bench/disk_conversion.h"
#include "bench/floor_io.h"
#include "bench/single_runs.h"
#include "bench/temp_folder.h"
#include "bench/whole_disk_bench.h"
#include "engine/progress_observer.h"

namespace tembrix {
namespace {

void ConvertDisk(benchmark::State& state) {
    NoProgress silent;
    TimeWholeDiskConversion(state, silent);
}

void ConvertIntoMemory(benchmark::State& state) {
    NoProgress silent;
    TimeWholeDiskInMemory(state, silent);
}

// New files into an emptied folder, as the conversion makes them; durable,
// flushed together before their renames and the folder after, as it flushes them.
void DiskFloor(benchmark::State& state, bool durable) {
    // A null fixture means the benchmark is already marked as failed, so the loop must not start.
    const WholeDiskFixture* disk = Fixture(state, WholeDisk);
    if (disk == nullptr) return;
    // Sized exactly to the image, because ReadInOneCall asks for as many bytes as the buffer
    // holds; allocated once, outside the timing.
    std::vector<std::uint8_t> image(disk->imageSize);
    try {
        for (auto _ : state) {
            state.PauseTiming();
            EmptyFolder(disk->outputFolder);
            state.ResumeTiming();
            ReadInOneCall(disk->imagePath, image);
            // The entries only view the fixture's bytes, which outlive the loop, so no file
            // content is copied.
            std::vector<FileToWrite> together;
            for (std::size_t i = 0; i < disk->files.size(); ++i) {
                const std::string path = disk->outputFolder + "/" + disk->files[i].name;
                if (durable)
                    together.push_back({path, disk->midiFiles[i]});
                else
                    WriteInOneCall(path, disk->midiFiles[i]);
            }
            if (durable) WriteDurablyTogether(disk->outputFolder, together);
        }
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(disk->files.size()));
}

BENCHMARK(ConvertDisk)->Name("WholeDisk/convert")->Apply(OneRunEachRepetition);
BENCHMARK_CAPTURE(DiskFloor, durable, true)->Name("WholeDisk/floor, durable")->Apply(OneRunEachRepetition);
BENCHMARK_CAPTURE(DiskFloor, plain, false)->Name("WholeDisk/floor")->UseRealTime();
BENCHMARK(ConvertIntoMemory)->Name("WholeDisk/in memory")->UseRealTime();

} // namespace
} // namespace tembrix
