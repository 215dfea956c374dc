/*
 * Encodes delta times into a sink and frames a track chunk, whose length is known only once its
 * body has been written.
 */
#include "engine/midi_output.h"

#include <algorithm>
#include <array>

namespace tembrix {

std::uint16_t WriteDeltaTime(ByteSink& sink, std::int32_t value) {
    std::array<std::uint8_t, 4> bytes{};
    const std::uint16_t count = EncodeDeltaTime(value, bytes);
    // 200 goes out as 0x81 0x48; the unused two bytes stay behind.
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

void TrackChunk::Close() {
    // Readers need End of Track to find where a track stops.
    static constexpr std::array<std::uint8_t, 3> kEndOfTrack = {0xFF, 0x2F, 0x00};
    WriteEvent(0, kEndOfTrack);
    // Taken before the seek, as it is measured from the sink's position; an empty track gives 4,
    // End of Track included.
    const std::uint32_t length = ByteCount();
    sink_.Seek(lengthOffset_);
    sink_.Write(BigEndian32(length));
    sink_.SeekToEnd();
}

} // namespace tembrix
