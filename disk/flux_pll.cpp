#include "disk/flux_pll.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "disk/big_endian_word.h"

namespace tembrix {

namespace {

// Cell periods of the standard MFM rates, in nanoseconds.
constexpr std::array<double, 4> kCellNs{2000.0, 5000.0 / 3.0, 1000.0, 500.0};
// MFM puts two, three or four cells between transitions.
constexpr unsigned kMinRun = 2;
constexpr unsigned kMaxRun = 4;
// So that a long dropout cannot spin out millions of cells.
constexpr std::uint32_t kMaxZeroRun = 1024;

struct Fit {
    std::size_t intervals = 0;
    double ticks = 0;
    double cells = 0;
};

// How many of `intervals` lie within a quarter cell of 2, 3 or 4 cells of `cell` ticks.
Fit FitOf(std::span<const std::uint32_t> intervals, double cell) {
    Fit fit;
    for (const std::uint32_t interval : intervals) {
        const double runs = interval / cell;
        // Rounded by truncation, not a library call: where the two differ,
        // runs lies half a cell off and no nearest count takes it.
        if (!(runs < kMaxRun + 0.5)) continue;
        const auto nearest = static_cast<double>(static_cast<std::int64_t>(runs + 0.5));
        if (nearest < kMinRun || std::abs(runs - nearest) > 0.25) continue;
        ++fit.intervals;
        fit.ticks += interval;
        fit.cells += nearest;
    }
    return fit;
}

} // namespace

double FindCellTicks(std::span<const std::uint32_t> intervals, double tickNs) {
    if (intervals.empty() || !(tickNs > 0)) return 0;
    // A few thousand transitions tell the rate as well as a whole track.
    const std::span<const std::uint32_t> sample = intervals.first(std::min<std::size_t>(intervals.size(), 1024));
    Fit best;
    for (const double cellNs : kCellNs) {
        const Fit fit = FitOf(sample, cellNs / tickNs);
        if (fit.intervals > best.intervals) best = fit;
    }
    // Most transitions of a track fall on the rate it was written at.
    if (best.intervals * 2 < sample.size()) return 0;
    return best.ticks / best.cells;
}

PackedCells FluxCells(std::span<const std::uint32_t> intervals, double cellTicks, PllGains gains) {
    PackedCells cells;
    if (!(cellTicks >= 1 && cellTicks < (1u << 20))) return cells;
    // Times in 1/256 ticks and gains in 1/65536: whole numbers keep the
    // loop's chain from each transition to the next short.
    constexpr int kFraction = 8;
    constexpr int kGainBits = 16;
    const auto gain = [](double g) { return static_cast<std::int64_t>(std::llround(g * (1 << kGainBits))); };
    const auto nominal = static_cast<std::int64_t>(std::llround(cellTicks * (1 << kFraction)));
    const auto low = static_cast<std::int64_t>(static_cast<double>(nominal) * (1 - kPllPeriodLimit));
    const auto high = static_cast<std::int64_t>(static_cast<double>(nominal) * (1 + kPllPeriodLimit));
    // How far the period moves for the error of a run of each length; longer
    // runs than MFM's say nothing of the clock.
    const std::int64_t adjust[] = {
        0, gain(gains.period), gain(gains.period / 2), gain(gains.period / 3), gain(gains.period / 4), 0};
    const std::int64_t keep = gain(1 - gains.phase);
    const auto span = static_cast<std::uint64_t>(high - low);

    // Room for MFM's runs of up to five cells a transition and the eight
    // bytes a store writes; only longer runs need more.
    cells.bytes.resize(intervals.size() * 5 / 8 + 64);
    std::uint8_t* begin = cells.bytes.data();
    std::uint8_t* out = begin;
    // Cells not yet stored, the latest in the lowest bit. They are stored
    // every few transitions, when they cannot yet fill the word.
    std::uint64_t pending = 0;
    unsigned held = 0;
    const auto store = [&] {
        StoreBe64(out, pending << ((64 - held) & 63));
        out += held >> 3;
        held &= 7;
    };
    constexpr std::ptrdiff_t kBetweenStores = 8; // of up to five cells each

    // The period a transition is measured with is the one set two
    // transitions before, so that each adjustment is made while the next
    // transition is read, not before it.
    std::int64_t period = nominal;
    std::int64_t next = nominal;
    std::int64_t time = 0; // since the cell boundary before the last transition
    // A run of MFM's lengths: each length its own branch, which the run
    // before it foretells, so that the chain to the next transition holds
    // no comparison.
    const auto settle = [&]<unsigned kRuns>(std::int64_t used) {
        const std::int64_t error = time - kRuns * used;
        if constexpr (kRuns < 5) {
            next += (error * adjust[kRuns]) >> kGainBits;
            // One unsigned comparison tells both ends of the range.
            if (static_cast<std::uint64_t>(next - low) > span) [[unlikely]]
                next = next < low ? low : high;
        }
        time = (error * keep) >> kGainBits;
        pending = pending << kRuns | 1;
        held += kRuns;
    };
    const std::uint32_t* at = intervals.data();
    const std::uint32_t* const last = at + intervals.size();
    while (at != last) {
        const std::uint32_t* const stop = at + std::min(kBetweenStores, last - at);
        for (; at != stop; ++at) {
            time += std::int64_t{*at} << kFraction;
            const std::int64_t half = period >> 1;
            // Closer to the last transition than half a cell: noise, not a cell.
            if (time < half) [[unlikely]]
                continue;
            // The nearest whole number of cells, without a division for MFM's runs.
            const std::int64_t past = time - half;
            const std::int64_t used = period;
            period = next;
            if (past < 3 * used) {
                if (past >= 2 * used)
                    settle.template operator()<3>(used);
                else if (past >= used) [[likely]]
                    settle.template operator()<2>(used);
                else
                    settle.template operator()<1>(used);
            } else if (past < 4 * used) {
                settle.template operator()<4>(used);
            } else if (past < 5 * used) {
                settle.template operator()<5>(used);
            } else {
                const std::int64_t whole = past / used + 1;
                time = ((time - whole * used) * keep) >> kGainBits;
                auto zeros = static_cast<unsigned>(std::min<std::int64_t>(whole - 1, kMaxZeroRun));
                store();
                const auto stored = static_cast<std::size_t>(out - begin);
                const std::size_t room = stored + zeros / 8 + static_cast<std::size_t>(last - at) * 5 / 8 + 64;
                if (room > cells.bytes.size()) {
                    cells.bytes.resize(std::max(room, cells.bytes.size() * 2));
                    begin = cells.bytes.data();
                    out = begin + stored;
                }
                for (; zeros > 32; zeros -= 32) {
                    pending <<= 32;
                    held += 32;
                    store();
                }
                pending = pending << zeros << 1 | 1;
                held += zeros + 1;
                store();
            }
        }
        store();
        if (static_cast<std::size_t>(out - begin) >= kMaxFluxCells / 8) break;
    }
    cells.count = static_cast<std::size_t>(out - begin) * 8 + held;
    if (held > 0) *out++ = static_cast<std::uint8_t>(pending << (8 - held));
    cells.bytes.resize(static_cast<std::size_t>(out - begin));
    if (cells.count > kMaxFluxCells) {
        cells.count = kMaxFluxCells;
        cells.bytes.resize(kMaxFluxCells / 8);
    }
    return cells;
}

} // namespace tembrix
