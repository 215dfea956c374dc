/*
 * Formats a playing position as elapsed time, total time and bar number, using the tempo and
 * signature lists of a MidiSummary.
 */
#include "cli/play_position.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace tembrix {

std::string ClockTime(double seconds) {
    const auto whole = static_cast<long>(std::floor(std::max(seconds, 0.0)));
    // 3725 seconds gives "1:02:05".
    if (whole >= 3600) return fmt::format("{}:{:02}:{:02}", whole / 3600, whole / 60 % 60, whole % 60);
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

std::string PlayPosition(const MidiSummary& song, std::int64_t tick) {
    tick = std::clamp<std::int64_t>(tick, 0, song.lengthTicks);
    // The song's last tick closes its last bar rather than opening another.
    const std::int64_t barTick = tick == song.lengthTicks && tick > 0 ? tick - 1 : tick;
    // Bars count from 1. The small addition keeps a sum just under a whole number, through
    // rounding, from showing the previous bar.
    const auto bar = static_cast<long>(BarsAt(song, barTick) + 1e-9) + 1;
    return fmt::format("{} / {}, bar {}", ClockTime(SecondsAt(song, tick)),
                       ClockTime(SecondsAt(song, song.lengthTicks)), bar);
}

} // namespace tembrix
