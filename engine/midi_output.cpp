#include "engine/midi_output.h"

#include <algorithm>
#include <array>

namespace tembrix {

std::uint16_t WriteDeltaTime(ByteSink& sink, std::int32_t value) {
    std::array<std::uint8_t, 4> bytes{};
    const std::uint16_t count = EncodeDeltaTime(value, bytes);
    sink.Write(std::span(bytes).first(count));
    return count;
}

TrackChunk::TrackChunk(ByteSink& sink) : sink_(sink) {
    static constexpr std::array<std::uint8_t, 4> kType = {'M', 'T', 'r', 'k'};
    sink_.Write(kType);
    lengthOffset_ = sink_.Tell();
    sink_.Write(BigEndian32(0));
}

void TrackChunk::Write(std::span<const std::uint8_t> bytes) {
    sink_.Write(bytes);
}

void TrackChunk::WriteEvent(std::int32_t deltaTime, std::span<const std::uint8_t> bytes) {
    // Every event the writers make fits: one write instead of two.
    std::array<std::uint8_t, 16> event{};
    if (bytes.size() > event.size() - 4) {
        WriteDeltaTime(sink_, deltaTime);
        Write(bytes);
        return;
    }
    const std::uint16_t deltaBytes = EncodeDeltaTime(deltaTime, std::span(event).first<4>());
    std::copy(bytes.begin(), bytes.end(), event.begin() + deltaBytes);
    Write(std::span(event).first(deltaBytes + bytes.size()));
}

void TrackChunk::Close() {
    // Readers need End of Track to find where a track stops.
    static constexpr std::array<std::uint8_t, 3> kEndOfTrack = {0xFF, 0x2F, 0x00};
    WriteEvent(0, kEndOfTrack);
    const std::uint32_t length = ByteCount();
    sink_.Seek(lengthOffset_);
    sink_.Write(BigEndian32(length));
    sink_.SeekToEnd();
}

} // namespace tembrix
