#include "engine/song_model.h"

namespace tembrix {

std::size_t EventBytes(const TimedEvent& event, std::array<std::uint8_t, 7>& out) {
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

} // namespace tembrix
