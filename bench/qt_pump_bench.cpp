#include <benchmark/benchmark.h>

#include "bench/single_runs.h"
#include "bench/whole_disk_bench.h"
#include "qt_pump.h"

namespace tembrix {
namespace {

// The desktop program's pump in place of the no-op one; the benchmark's main
// runs a QApplication, as the desktop program does.
void ConvertDiskWithQtPump(benchmark::State& state) {
    QtMessagePump pump;
    TimeWholeDiskConversion(state, pump);
    state.counters["Qt runs"] =
        benchmark::Counter(static_cast<double>(pump.Runs()), benchmark::Counter::kAvgIterations);
}

BENCHMARK(ConvertDiskWithQtPump)->Name("WholeDisk/convert, Qt pump")->Apply(OneRunEachRepetition);

} // namespace
} // namespace tembrix
