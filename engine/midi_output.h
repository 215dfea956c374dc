#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/byte_sink.h"

namespace tembrix {

// Reorder the value at `value` in place so that its bytes, as they stand in
// memory, are most significant first: ready to be written out, and no longer
// the native number.
void PutBigEndian32(std::uint32_t* value);
void PutBigEndian16(std::uint16_t* value);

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
    if (value > kMaxDeltaTime) value = kMaxDeltaTime;
    // Groups of seven bits; the most significant ends up in the lowest byte,
    // and bit 7 marks "more follows".
    PackedDeltaTime packed{static_cast<std::uint32_t>(value) & 0x7F, 1};
    for (std::int32_t rest = value >> 7; rest > 0; rest >>= 7, ++packed.count)
        packed.bytes = (packed.bytes << 8) | 0x80 | (static_cast<std::uint32_t>(rest) & 0x7F);
    return packed;
}

// Encodes `value` into `out` and returns how many bytes it took (1 to 4).
inline std::uint16_t EncodeDeltaTime(std::int32_t value, std::span<std::uint8_t, 4> out) {
    const PackedDeltaTime packed = PackDeltaTime(value);
    for (std::uint16_t i = 0; i < packed.count; ++i) out[i] = static_cast<std::uint8_t>(packed.bytes >> (8 * i));
    return packed.count;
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
    // A delta time followed by the event's bytes.
    void WriteEvent(std::int32_t deltaTime, std::span<const std::uint8_t> bytes);
    // The same for the first `size` of up to four bytes that the writers
    // keep in an array: the events every record makes, in one store.
    template <std::size_t N>
        requires(N <= 4)
    void WriteEvent(std::int32_t deltaTime, const std::array<std::uint8_t, N>& bytes, std::size_t size = N) {
        const PackedDeltaTime delta = PackDeltaTime(deltaTime);
        std::uint64_t event = 0;
        for (std::size_t i = 0; i < N; ++i) event |= std::uint64_t{bytes[i]} << (8 * i);
        sink_.WriteLowBytes(delta.bytes | (event << (8 * delta.count)), delta.count + size);
        byteCount_ += static_cast<std::uint32_t>(delta.count + size);
    }
    // Bits 23-0 of `value`, most significant first; bits 31-24 are dropped.
    void WriteBigEndian24(std::uint32_t value);
    void Close();

    // Bytes of the body so far.
    std::uint32_t ByteCount() const { return byteCount_; }

private:
    ByteSink& sink_;
    std::uint64_t lengthOffset_;
    std::uint32_t byteCount_ = 0;
};

} // namespace tembrix
