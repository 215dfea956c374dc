#pragma once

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

// Encodes `value` as a variable-length quantity into `out` and returns how many
// bytes it took (1 to 4). A negative value takes one byte, its low seven bits.
std::uint16_t EncodeDeltaTime(std::int32_t value, std::span<std::uint8_t, 4> out);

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
