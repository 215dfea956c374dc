#include "engine/tempo.h"

#include <algorithm>

namespace tembrix {

namespace {

std::uint32_t Clamped(std::uint64_t numerator, std::uint64_t divisor) {
    if (divisor == 0) return kMaxTempo;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(numerator / divisor, kMaxTempo));
}

} // namespace

// Integer division gives the very values of the double arithmetic for every
// tempo that fits, without its infinities at 0.
std::uint32_t BaseTempoMicroseconds(std::uint8_t baseTempo) {
    return Clamped(60'000'000, baseTempo);
}

std::uint32_t TempoChangeMicroseconds(std::uint8_t baseTempo, std::uint16_t factor) {
    return Clamped(15'360'000'000ULL, std::uint64_t{baseTempo} * factor);
}

} // namespace tembrix
