#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "engine/byte_sink.h"

namespace tembrix {

// `value`'s bytes, most significant first.
constexpr std::array<std::uint8_t, 4> BigEndian32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// The largest delta time a variable-length quantity holds; larger values are
// written as this.
inline constexpr std::int32_t kMaxDeltaTime = 0x0FFFFFFF;

// A variable-length quantity: its bytes, the first in the lowest byte of
// `bytes`, and how many there are (1 to 4).
struct PackedDeltaTime {
    std::uint32_t bytes = 0;
    std::uint16_t count = 0;
};

// Encodes `value` as a variable-length quantity. A negative value takes one
// byte, its low seven bits.
constexpr PackedDeltaTime PackDeltaTime(std::int32_t value) {
    // Most delta times are short.
    if (value >= 0 && value < 0x80) return {static_cast<std::uint32_t>(value), 1};
    if (value > kMaxDeltaTime) value = kMaxDeltaTime;
    // Groups of seven bits; the most significant ends up in the lowest byte,
    // and bit 7 marks "more follows".
    PackedDeltaTime packed{static_cast<std::uint32_t>(value) & 0x7F, 1};
    for (std::int32_t rest = value >> 7; rest > 0; rest >>= 7, ++packed.count)
        packed.bytes = (packed.bytes << 8) | 0x80 | (static_cast<std::uint32_t>(rest) & 0x7F);
    return packed;
}

// What a reader of the file gets back for a delta time written as `value`.
constexpr std::int64_t ReadBackDeltaTime(std::int32_t value) {
    return value < 0 ? value & 0x7F : std::min(value, kMaxDeltaTime);
}

// Encodes `value` into `out` and returns how many bytes it took (1 to 4).
inline std::uint16_t EncodeDeltaTime(std::int32_t value, std::span<std::uint8_t, 4> out) {
    const PackedDeltaTime packed = PackDeltaTime(value);
    for (std::uint16_t i = 0; i < packed.count; ++i) out[i] = static_cast<std::uint8_t>(packed.bytes >> (8 * i));
    return packed.count;
}

// The bytes of `bytes` as a number, the first in the lowest byte: ready to be
// stored whole, in the order they stand.
template <std::size_t N>
requires(N <= 8) constexpr std::uint64_t InLowBytes(const std::array<std::uint8_t, N>& bytes) {
    // Spelled out rather than a loop, which an optimiser may leave a loop.
    return [&bytes]<std::size_t... I>(std::index_sequence<I...>) {
        return ((std::uint64_t{bytes[I]} << (8 * I)) | ... | std::uint64_t{0});
    }
    (std::make_index_sequence<N>());
}

// Writes `value` as a variable-length quantity; returns the bytes written.
std::uint16_t WriteDeltaTime(ByteSink& sink, std::int32_t value);

// One "MTrk" chunk being written. Opening writes the type and a zero length;
// every write through it is counted; Close() ends the track with End of Track,
// patches the length and leaves the sink at its end for the next chunk.
class TrackChunk {
public:
    explicit TrackChunk(ByteSink& sink);

    void Write(std::span<const std::uint8_t> bytes);
    // A delta time followed by the first `size` of the event's bytes, which
    // the writers keep in an array: one store or two.
    template <std::size_t N>
    requires(N <= 8) void WriteEvent(std::int32_t deltaTime, const std::array<std::uint8_t, N>& bytes,
                                     std::size_t size = N) {
        const PackedDeltaTime delta = PackDeltaTime(deltaTime);
        const std::uint64_t event = InLowBytes(bytes);
        const unsigned shift = 8 * delta.count; // 8 to 32
        if constexpr (N <= 4)
            sink_.WriteLowBytes(delta.bytes | (event << shift), delta.count + size);
        else
            sink_.WriteLowBytes(delta.bytes | (event << shift), event >> (64 - shift), delta.count + size);
    }
    void Close();

    // Bytes of the body so far: all the sink took since the length field.
    std::uint32_t ByteCount() const { return static_cast<std::uint32_t>(sink_.Tell() - (lengthOffset_ + 4)); }

private:
    ByteSink& sink_;
    std::uint64_t lengthOffset_;
};

} // namespace tembrix
