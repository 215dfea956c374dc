#pragma once

#include <benchmark/benchmark.h>

#include <exception>

namespace tembrix {

// The fixture `make` returns, or null when it cannot be made: then the
// benchmark fails with the reason, and the run ends in order, its folders
// removed.
template <typename Make>
auto Fixture(benchmark::State& state, Make make) -> decltype(&make()) {
    try {
        return &make();
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return nullptr;
    }
}

} // namespace tembrix
