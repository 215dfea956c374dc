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

class CellPacker {
public:
    explicit CellPacker(std::size_t expected) { cells_.bytes.reserve(expected / 8 + 1); }

    void Zeros(std::uint32_t count) {
        while (count > 0 && cells_.count < kMaxFluxCells) {
            const unsigned room = 8 - used_;
            const unsigned take = std::min<std::uint32_t>(count, room);
            used_ += take;
            count -= take;
            cells_.count += take;
            if (used_ == 8) Flush();
        }
    }
    void One() {
        if (cells_.count >= kMaxFluxCells) return;
        byte_ = static_cast<std::uint8_t>(byte_ | 0x80u >> used_);
        ++used_;
        ++cells_.count;
        if (used_ == 8) Flush();
    }
    bool Full() const { return cells_.count >= kMaxFluxCells; }
    PackedCells Done() {
        if (used_ > 0) cells_.bytes.push_back(byte_);
        return std::move(cells_);
    }

private:
    void Flush() {
        cells_.bytes.push_back(byte_);
        byte_ = 0;
        used_ = 0;
    }

    PackedCells cells_;
    std::uint8_t byte_ = 0;
    unsigned used_ = 0;
};

} // namespace

double FindCellTicks(std::span<const std::uint32_t> intervals, double tickNs) {
    if (intervals.empty() || !(tickNs > 0)) return 0;
    // A few thousand transitions tell the rate as well as a whole track.
    const std::span<const std::uint32_t> sample = intervals.first(std::min<std::size_t>(intervals.size(), 8192));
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
    CellPacker cells(cellTicks > 0 ? static_cast<std::size_t>(intervals.size() * 3) : 0);
    if (!(cellTicks > 0)) return cells.Done();
    const double low = cellTicks * (1 - kPllPeriodLimit);
    const double high = cellTicks * (1 + kPllPeriodLimit);
    double period = cellTicks;
    double time = 0; // since the cell boundary before the last transition
    for (const std::uint32_t interval : intervals) {
        time += interval;
        // Closer to the last transition than half a cell: noise, not a cell.
        if (time < period / 2) continue;
        const double runs = std::floor(time / period + 0.5);
        const double error = time - runs * period;
        const std::uint32_t zeros = runs > kMaxZeroRun ? kMaxZeroRun : static_cast<std::uint32_t>(runs) - 1;
        cells.Zeros(zeros);
        cells.One();
        if (cells.Full()) break;
        if (runs <= kMaxRun) period = std::clamp(period + gains.period * error / runs, low, high);
        time = error * (1 - gains.phase);
    }
    return cells.Done();
}

} // namespace tembrix
