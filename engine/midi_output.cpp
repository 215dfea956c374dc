/*
 * Turns numbers and events into the bytes of a MIDI track chunk and passes them to the sink. The
 * constructor writes the chunk type and a zero length, events follow, and Close() goes back to
 * fill in the length. The body size comes from the sink's position, so the sink must stand at the
 * chunk's end whenever it is asked for.
 */
#include "engine/midi_output.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tembrix {

void PutBigEndian32(std::uint32_t* value) {
    const std::uint32_t native = *value;
    // Shifts work on the value, not on its layout in memory, so the result is the same on any host
    // byte order.
    const std::array<std::uint8_t, 4> bytes = {
        static_cast<std::uint8_t>(native >> 24), static_cast<std::uint8_t>(native >> 16),
        static_cast<std::uint8_t>(native >> 8), static_cast<std::uint8_t>(native)};
    std::memcpy(value, bytes.data(), bytes.size());
}

void PutBigEndian16(std::uint16_t* value) {
    const std::uint16_t native = *value;
    const std::array<std::uint8_t, 2> bytes = {static_cast<std::uint8_t>(native >> 8),
                                               static_cast<std::uint8_t>(native)};
    std::memcpy(value, bytes.data(), bytes.size());
}

std::uint16_t WriteDeltaTime(ByteSink& sink, std::int32_t value) {
    std::array<std::uint8_t, 4> bytes{};
    const std::uint16_t count = EncodeDeltaTime(value, bytes);
    sink.Write(std::span(bytes).first(count));
    return count;
}

TrackChunk::TrackChunk(ByteSink& sink) : sink_(sink) {
    static constexpr std::array<std::uint8_t, 4> kType = {'M', 'T', 'r', 'k'};
    sink_.Write(kType);
    // Taken after the type and before the length: Close() seeks here, and ByteCount() counts from
    // four bytes further on.
    lengthOffset_ = sink_.Tell();
    std::uint32_t length = 0;
    PutBigEndian32(&length);
    sink_.Write(std::span(reinterpret_cast<const std::uint8_t*>(&length), sizeof length));
}

void TrackChunk::Write(std::span<const std::uint8_t> bytes) {
    sink_.Write(bytes);
}

void TrackChunk::WriteEvent(std::int32_t deltaTime, std::span<const std::uint8_t> bytes) {
    // Every event the writers make fits: one write instead of two.
    std::array<std::uint8_t, 16> event{};
    // Four of the 16 bytes are kept for the longest delta time, so events of up to 12 bytes take
    // the single write.
    if (bytes.size() > event.size() - 4) {
        WriteDeltaTime(sink_, deltaTime);
        Write(bytes);
        return;
    }
    const std::uint16_t deltaBytes = EncodeDeltaTime(deltaTime, std::span(event).first<4>());
    std::copy(bytes.begin(), bytes.end(), event.begin() + deltaBytes);
    Write(std::span(event).first(deltaBytes + bytes.size()));
}

void TrackChunk::WriteBigEndian24(std::uint32_t value) {
    PutBigEndian32(&value);
    std::array<std::uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &value, bytes.size());
    // After the reordering bytes[0] holds bits 31-24 and is left out: 500000 (0x07A120) goes out
    // as 07 A1 20.
    sink_.WriteLowBytes(InLowBytes(std::array{bytes[1], bytes[2], bytes[3]}), 3);
}

void TrackChunk::Close() {
    // Readers need End of Track to find where a track stops.
    static constexpr std::array<std::uint8_t, 3> kEndOfTrack = {0xFF, 0x2F, 0x00};
    WriteEvent(0, kEndOfTrack);
    // Taken after End of Track, which the length includes, and before the seek, which moves the
    // position it is worked out from.
    std::uint32_t length = ByteCount();
    sink_.Seek(lengthOffset_);
    PutBigEndian32(&length);
    sink_.Write(std::span(reinterpret_cast<const std::uint8_t*>(&length), sizeof length));
    sink_.SeekToEnd();
}

} // namespace tembrix
