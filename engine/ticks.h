#pragma once

#include <cstdint>

namespace tembrix {

// Tick arithmetic on 32 bits wraps like the song's own counters instead of
// overflowing: a hostile song may pile up extension records without end.
constexpr std::int32_t AddTicks(std::int32_t time, std::uint32_t ticks) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(time) + ticks);
}

constexpr std::int32_t TicksBetween(std::int32_t earlier, std::int32_t later) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(earlier));
}

} // namespace tembrix
