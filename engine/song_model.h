#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tembrix {

// The meta events a song makes, by their type in a MIDI file.
inline constexpr std::uint8_t kSetTempo = 0x51;
inline constexpr std::uint8_t kTimeSignature = 0x58;
inline constexpr std::uint8_t kMidiPort = 0x21;

// One event of a track: the ticks since the track's previous event, as the
// file states them, and what happens. Eight bytes, so that a song's model
// stays near the size of its file.
struct TimedEvent {
    std::int32_t delta = 0;
    // A channel message: its status (0x80 to 0xEF) and data bytes. A meta
    // event: its type, then a tempo's three bytes most significant first, a
    // time signature's numerator and power of two below it, or a port.
    std::array<std::uint8_t, 4> message{};

    bool IsChannelMessage() const { return message[0] >= 0x80; }
};

// The bytes of a channel message with status `status`: 2 or 3.
constexpr std::size_t ChannelMessageSize(std::uint8_t status) {
    return (status & 0xE0) == 0xC0 ? 2 : 3;
}

// The event's bytes in a MIDI file, from its status on; returns how many.
// Inline, so that a writer that knows the kind needs no switch.
inline std::size_t EventBytes(const TimedEvent& event, std::array<std::uint8_t, 7>& out) {
    const auto& m = event.message;
    if (event.IsChannelMessage()) {
        out = {m[0], m[1], m[2]};
        return ChannelMessageSize(m[0]);
    }
    switch (m[0]) {
    case kSetTempo: out = {0xFF, kSetTempo, 0x03, m[1], m[2], m[3]}; return 6;
    case kTimeSignature:
        // Clocks per metronome click at the beat, and 32nd notes per quarter.
        out = {0xFF, kTimeSignature, 0x04, m[1], m[2], static_cast<std::uint8_t>(96 >> m[2]), 0x08};
        return 7;
    default: out = {0xFF, kMidiPort, 0x01, m[1]}; return 4;
    }
}

// A track as a file holds it: its name, then its events. End of Track is
// the writers' to add.
struct ModelTrack {
    std::string name;
    std::vector<TimedEvent> events;
};

// A converted song. A cancelled conversion holds the tracks it began.
struct SongModel {
    std::vector<ModelTrack> tracks;
};

} // namespace tembrix
