#pragma once

#include <cstdint>

namespace tembrix {

// The longest tempo a Set Tempo event holds, in microseconds per quarter note.
inline constexpr std::uint32_t kMaxTempo = 0xFFFFFF;

// Microseconds per quarter note for `baseTempo` quarter notes per minute.
// 0, which has no tempo, and tempos too long for the event give kMaxTempo.
std::uint32_t BaseTempoMicroseconds(std::uint8_t baseTempo);

// The same for a tempo change of `factor` 256ths of `baseTempo`.
std::uint32_t TempoChangeMicroseconds(std::uint8_t baseTempo, std::uint16_t factor);

} // namespace tembrix
