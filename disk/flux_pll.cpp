#include "disk/flux_pll.h"

#include <algorithm>
#include <array>
#include <cmath>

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
        const double nearest = std::round(runs);
        if (nearest < kMinRun || nearest > kMaxRun || std::abs(runs - nearest) > 0.25) continue;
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

    // Room for MFM's runs of up to five cells; longer runs grow it.
    cells.bytes.resize(intervals.size() * 5 / 8 + 64);
    std::uint8_t* out = cells.bytes.data();
    std::uint8_t* end = out + cells.bytes.size() - 8;
    const auto grow = [&] {
        const std::size_t used = static_cast<std::size_t>(out - cells.bytes.data());
        cells.bytes.resize(cells.bytes.size() * 2);
        out = cells.bytes.data() + used;
        end = cells.bytes.data() + cells.bytes.size() - 8;
    };
    std::uint64_t word = 0; // cells not yet stored, the latest in the lowest bit
    unsigned held = 0;
    const auto add = [&](unsigned count, std::uint64_t one) {
        word = word << count | one;
        held += count;
        for (; held >= 8; held -= 8) *out++ = static_cast<std::uint8_t>(word >> (held - 8));
    };

    // The period a transition is measured with is the one set two
    // transitions before, so that each adjustment is made while the next
    // transition is read, not before it.
    std::int64_t period = nominal;
    std::int64_t next = nominal;
    std::int64_t time = 0; // since the cell boundary before the last transition
    for (const std::uint32_t interval : intervals) {
        time += std::int64_t{interval} << kFraction;
        const std::int64_t half = period >> 1;
        // Closer to the last transition than half a cell: noise, not a cell.
        if (time < half) continue;
        // The nearest whole number of cells, without a division for MFM's runs.
        const std::int64_t past = time - half;
        unsigned runs = 1u + (past >= period) + (past >= 2 * period) + (past >= 3 * period) + (past >= 4 * period);
        std::int64_t error = time - runs * period;
        const std::int64_t used = period;
        period = next;
        if (runs == 5 && past >= 5 * used) [[unlikely]] {
            const std::int64_t whole = past / used + 1;
            error = time - whole * used;
            std::int64_t zeros = std::min<std::int64_t>(whole - 1, kMaxZeroRun);
            for (; zeros > 32; zeros -= 32) {
                if (out >= end) grow();
                add(32, 0);
            }
            runs = static_cast<unsigned>(zeros) + 1;
        } else {
            next = std::clamp(next + ((error * adjust[runs]) >> kGainBits), low, high);
        }
        add(runs, 1);
        if (static_cast<std::size_t>(out - cells.bytes.data()) * 8 >= kMaxFluxCells) break;
        if (out >= end) grow();
        time = (error * keep) >> kGainBits;
    }
    cells.count = static_cast<std::size_t>(out - cells.bytes.data()) * 8 + held;
    if (held > 0) *out++ = static_cast<std::uint8_t>(word << (8 - held));
    cells.bytes.resize(static_cast<std::size_t>(out - cells.bytes.data()));
    if (cells.count > kMaxFluxCells) {
        cells.count = kMaxFluxCells;
        cells.bytes.resize(kMaxFluxCells / 8);
    }
    return cells;
}

} // namespace tembrix
