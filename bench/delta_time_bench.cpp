/*
 * Registers one benchmark per value range during static initialisation, so that they exist before
 * main runs them. Each draws its values ahead of the timed loop, which then holds just the
 * WriteDeltaTime calls and a running sum of their results.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>

#include "bench/discard_sink.h"
#include "engine/midi_output.h"

namespace tembrix {
namespace {

constexpr std::size_t kValueCount = 1024;

struct ValueRange {
    const char* label;
    std::int32_t low;
    std::int32_t high;
};

// From the shortest quantity to values no delta time can hold.
constexpr ValueRange kRanges[] = {
    {"1 byte", 0, 0x7F},           {"2 bytes", 0x80, 0x3FFF},
    {"3 bytes", 0x4000, 0x1FFFFF}, {"4 bytes", 0x200000, 0x0FFFFFFF},
    {"negative", INT32_MIN, -1},   {"over range", 0x10000000, INT32_MAX},
};

void WriteDeltaTimes(benchmark::State& state, ValueRange range) {
    std::array<std::int32_t, kValueCount> values{};
    // The fixed seed gives every run the same values, so figures can be compared.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> pick(range.low, range.high);
    for (std::int32_t& value : values) value = pick(random);

    DiscardSink sink;
    std::uint64_t bytes = 0;
    for (auto _ : state)
        for (const std::int32_t value : values) bytes += WriteDeltaTime(sink, value);
    // Using the sum keeps the compiler from dropping the work that produced it.
    benchmark::DoNotOptimize(bytes);
    // An item is one value, not one pass: 10 iterations count as 10,240 items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kValueCount));
}

const bool kRegistered = [] {
    for (const ValueRange& range : kRanges)
        benchmark::RegisterBenchmark((std::string("WriteDeltaTime/") + range.label).c_str(), WriteDeltaTimes, range);
    return true;
}();

} // namespace
} // namespace tembrix
