#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tembrix {

struct MidiTrackSummary {
    std::string name;         // the first Track Name event's text
    std::optional<int> port;  // the MIDI Port event's number
    int channelEvents = 0;    // note-ons, note-offs, controllers, ...
    int notes = 0;            // note-ons with a velocity above 0
    std::int64_t endTick = 0; // the tick of its last event
};

struct TempoEvent {
    std::int64_t tick = 0;
    std::uint32_t microseconds = 0; // per quarter note
};

struct TimeSignatureEvent {
    std::int64_t tick = 0;
    int numerator = 0;
    int denominator = 0; // 0 when the file's power of two is out of reach
};

// What a Standard MIDI File holds, as far as a user wants to know before
// converting. Tempo and time signature events are in tick order, from every
// track.
struct MidiSummary {
    int format = 0;
    int division = 0; // ticks per quarter note
    std::vector<MidiTrackSummary> tracks;
    std::vector<TempoEvent> tempos;
    std::vector<TimeSignatureEvent> timeSignatures;
    std::int64_t lengthTicks = 0;
    // Empty unless the bytes are not a whole Standard MIDI File; what was
    // read before the fault is kept.
    std::string problem;
};

MidiSummary SummarizeMidi(std::span<const std::uint8_t> bytes);

// Time at `tick` from the tempo map (120 quarter notes a minute until the
// first tempo event, as the standard says).
double SecondsAt(const MidiSummary& summary, std::int64_t tick);

// Bars played by `tick`, with a fraction for a bar begun (4/4 until the
// first time signature).
double BarsAt(const MidiSummary& summary, std::int64_t tick);

} // namespace tembrix
