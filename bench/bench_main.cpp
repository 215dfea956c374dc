#include <benchmark/benchmark.h>

#include <cstdlib>

#ifdef TEMBRIX_BENCH_QT
#include <QApplication>
#endif

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
#ifdef TEMBRIX_BENCH_QT
    // The pump has to find the event loop the desktop program has; no screen needed.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
#endif
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
