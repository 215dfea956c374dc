#pragma once

#include <benchmark/benchmark.h>

namespace tembrix {

// For what waits on a flush: one run a repetition, and many repetitions. A
// flush waits for whatever else the machine has written, so a few runs take
// many times the rest, and a mean over several runs would carry them into
// the median; a median of single runs is not moved by them.
inline void OneRunEachRepetition(benchmark::internal::Benchmark* benchmark) {
    benchmark->UseRealTime()->Iterations(1)->Repetitions(61);
}

} // namespace tembrix
