#pragma once

#include <cstdint>
#include <span>

#include "disk/mfm_track.h"

namespace tembrix {

// How hard the loop pulls its clock towards each transition: the share of
// a transition's timing error taken into the phase and into the period.
struct PllGains {
    double phase = 0.6;
    double period = 0.05;
};

// The first pass: follows a drive's speed changes quickly.
inline constexpr PllGains kQuickPll{0.6, 0.05};
// The second, for tracks the first left short: steadier over dirt and weak
// spots, which pull a quick loop off the clock.
inline constexpr PllGains kSteadyPll{0.25, 0.01};

// The clock may wander this far from the rate found for the track.
inline constexpr double kPllPeriodLimit = 0.1;

// No revolution of a floppy track holds more: a high-density track has
// 200,000 cells. What a file claims past this is not decoded.
inline constexpr std::size_t kMaxFluxCells = 1u << 22;

// The MFM cell period, in sample ticks of `tickNs` nanoseconds, that the
// flux `intervals` of a track were written at: the standard rate (250, 300,
// 500 or 1000 kbit/s) that most of them fit, refined to their mean. 0 when
// none fits: the track is blank or noise.
double FindCellTicks(std::span<const std::uint32_t> intervals, double tickNs);

// The cells a phase-locked loop of `gains`, clocked at `cellTicks`, reads
// from `intervals`: each transition a 1, the cells between them 0.
PackedCells FluxCells(std::span<const std::uint32_t> intervals, double cellTicks, PllGains gains = kQuickPll);

} // namespace tembrix
