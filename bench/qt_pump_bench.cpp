#include <benchmark/benchmark.h>

#include "bench/whole_disk_bench.h"
#include "qt_pump.h"

namespace tembrix {
namespace {

// The desktop program's pump in place of the no-op one; the benchmark's main
// runs a QApplication, as the desktop program does. In memory, as what the
// file system costs is the same with either pump and only scatters the ratio.
void ConvertDiskWithQtPump(benchmark::State& state) {
    QtMessagePump pump;
    TimeWholeDiskInMemory(state, pump);
    state.counters["Qt runs"] =
        benchmark::Counter(static_cast<double>(pump.Runs()), benchmark::Counter::kAvgIterations);
}

BENCHMARK(ConvertDiskWithQtPump)->Name("WholeDisk/in memory, Qt pump")->UseRealTime();

} // namespace
} // namespace tembrix
