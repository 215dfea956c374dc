#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/byte_cursor.h"

namespace tembrix {

struct MidiHeader {
    int format = 0;
    int declaredTracks = 0;
    int ticksPerQuarter = 0; // the division as stored, not yet checked
};

struct MidiChunk {
    std::uint32_t type = 0;
    std::span<const std::uint8_t> body;
};

// A header chunk of six bytes at the front of `file`, the cursor left after
// it; nothing when there is none.
std::optional<MidiHeader> ReadMidiHeader(ByteCursor& file);

// The chunk at the cursor, the cursor left after it; nothing when its
// length passes the end or fewer than eight bytes are left.
std::optional<MidiChunk> ReadMidiChunk(ByteCursor& file);

// What a walk through a Standard MIDI File meets, track by track, each
// event at its absolute tick.
class MidiFileVisitor {
public:
    virtual ~MidiFileVisitor() = default;
    // The header's fields: the format, the number of tracks it declares, and
    // the ticks per quarter note.
    virtual void Header(int format, int declaredTracks, int ticksPerQuarter) = 0;
    // Status 0x80 to 0xEF with its data bytes (`data2` 0 where there is one).
    virtual void ChannelEvent(int track, std::int64_t tick, std::uint8_t status, std::uint8_t data1,
                              std::uint8_t data2) = 0;
    virtual void MetaEvent(int track, std::int64_t tick, std::uint8_t type, std::span<const std::uint8_t> data) = 0;
    // The tick of the track's End of Track, or of its last event when the
    // track is cut short.
    virtual void TrackEnd(int track, std::int64_t tick) = 0;
};

struct MidiTimeSignature {
    int numerator = 0;
    int denominator = 0; // 0 when the file's power of two is out of reach
};

// A Set Tempo meta event's microseconds per quarter note; nothing for
// another type, or data other than the three bytes it holds.
std::optional<std::uint32_t> TempoOf(std::uint8_t type, std::span<const std::uint8_t> data);
// A Time Signature meta event's; nothing for another type or too few bytes.
std::optional<MidiTimeSignature> TimeSignatureOf(std::uint8_t type, std::span<const std::uint8_t> data);

// Walks `bytes` and returns what is wrong with them, empty when nothing is:
// the events read before a fault have been visited. One reader for every
// look inside a converted file (info, the piano roll, playback).
std::string ReadMidiFile(std::span<const std::uint8_t> bytes, MidiFileVisitor& visitor);

} // namespace tembrix
