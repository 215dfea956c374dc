#!/usr/bin/env bash
# Runs the benchmarks and prints one table of the figures and the targets.
# Exits 1 when a target is missed. Usage: bench/run.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
repetitions=${TEMBRIX_BENCH_REPETITIONS:-11}

# Figures of an unoptimised build say nothing: build an optimised tree of
# our own beside it when the given one is not.
type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
case "$type" in
  Release|RelWithDebInfo) ;;
  *)
    optimised="$build/bench-release"
    echo "Building the benchmarks optimised in $optimised ..."
    cmake -S . -B "$optimised" -DCMAKE_BUILD_TYPE=Release -DTEMBRIX_BUILD_BENCH=ON >/dev/null
    cmake --build "$optimised" -j "$(nproc)" --target tembrix-bench >/dev/null
    build=$optimised
    ;;
esac

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Repetitions interleaved at random, so that a slow spell of the machine does
# not land on one side of a ratio.
if ! "$build/bin/tembrix-bench" \
    --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.2 --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/figures.json" --benchmark_out_format=json >/dev/null 2>"$out/errors"; then
  cat "$out/errors" >&2
  exit 1
fi
/usr/bin/python3 bench/table.py "$out/figures.json" "$repetitions"
