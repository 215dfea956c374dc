#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/damage.h"

namespace tembrix {

// A note as a rectangle: from its note-on to its note-off, on its key.
struct RollNote {
    int track = 0; // MIDI track, 0 for the setup track
    int channel = 0;
    int key = 0;
    int velocity = 0;
    std::int64_t start = 0;
    std::int64_t end = 0; // the note-off, or the track's end for a note never let go
};

struct RollBar {
    std::int64_t tick = 0;
    int number = 1; // counted from 1, as musicians do
};

struct RollTimeSignature {
    std::int64_t tick = 0;
    int numerator = 4;
    int denominator = 4; // 0 when the file's power of two is out of reach
};

struct RollTempo {
    std::int64_t tick = 0;
    std::uint32_t microseconds = 500000; // per quarter note
    double Bpm() const { return microseconds == 0 ? 0 : 60e6 / microseconds; }
};

// Where the song is damaged, at the tick its damaged track stops.
struct RollDamage {
    std::int64_t tick = 0;
    int track = 0;
    std::string what;
};

// A song as a piano roll, in ticks and keys, from the MIDI file its
// conversion writes: what a picture of it is drawn from.
struct PianoRoll {
    int division = 96; // ticks per quarter note
    std::int64_t lengthTicks = 0;
    std::vector<std::string> trackNames; // one per track, empty where it has none
    std::vector<RollNote> notes;         // by start, then track, then key
    std::vector<RollBar> bars;           // every bar that begins before the end
    std::vector<RollTimeSignature> timeSignatures;
    std::vector<RollTempo> tempos;
    std::vector<RollDamage> damage;
    std::string problem; // what is wrong with the MIDI bytes; empty when nothing

    // The range of keys played; both -1 when there is no note.
    int LowestKey() const;
    int HighestKey() const;
    // When `tick` sounds, from the start: 120 quarter notes a minute until
    // the first tempo, as the MIDI standard says.
    double SecondsAt(std::int64_t tick) const;
    // How many tracks play a note.
    int PlayingTracks() const;
};

// The piano roll of `midi`, with `damage` (as the conversion reported it)
// placed where it can be.
PianoRoll BuildPianoRoll(std::span<const std::uint8_t> midi, const DamageList& damage);

} // namespace tembrix
