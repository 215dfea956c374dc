/*
 * Reads Standard MIDI Files at two depths. ReadMidiHeader and ReadMidiChunk handle the framing
 * alone and advance the caller's cursor, so the header must be read first. ReadMidiFile builds on
 * them and hands each track body to ReadTrack, which turns delta times into absolute ticks and
 * calls the visitor as it goes. A fault ends the walk and comes back as text, with the earlier
 * events already delivered.
 */
#include "conversion/midi_file_reader.h"

#include <optional>

namespace tembrix {

namespace {

constexpr std::uint32_t kHeaderType = 0x4D546864; // "MThd"
constexpr std::uint32_t kTrackType = 0x4D54726B;  // "MTrk"

constexpr const char* kNoHeader = "not a Standard MIDI File: no MThd header";
constexpr const char* kTrackCutShort = "a track ends before its End of Track event";

// A variable-length quantity: at most four bytes. Nothing when the bytes
// run out first; `tooLong` set when a fifth would follow.
std::optional<std::uint32_t> Quantity(ByteCursor& in, bool& tooLong) {
    // Seven bits a byte, highest first, the top bit meaning that more follow: 0x81 0x48 gives 1 <<
    // 7 | 72 = 200.
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const std::optional<std::uint8_t> byte = in.U8();
        if (!byte) return std::nullopt;
        value = value << 7 | (*byte & 0x7Fu);
        if (*byte < 0x80) return value;
    }
    tooLong = true;
    return std::nullopt;
}

// Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
// messages two. The channel in the low four bits is masked off.
std::size_t DataBytes(std::uint8_t status) {
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

std::string ReadTrack(int track, std::span<const std::uint8_t> body, MidiFileVisitor& visitor) {
    ByteCursor in(body);
    std::int64_t tick = 0, lastTick = 0;
    std::uint8_t running = 0;
    bool tooLong = false;
    // Closes the track for the visitor on failure too, so a track once begun gets exactly one
    // TrackEnd. A number that is too long takes precedence over the problem passed in.
    const auto fault = [&](const char* problem) {
        visitor.TrackEnd(track, lastTick);
        return std::string(tooLong ? "a track holds a number longer than four bytes" : problem);
    };
    while (in.Left() > 0) {
        const std::optional<std::uint32_t> delta = Quantity(in, tooLong);
        // Looked at without being taken: under running status this byte is the event's first data
        // byte and must stay for the read below.
        const std::optional<std::uint8_t> first = delta ? in.U8At(in.Offset()) : std::nullopt;
        if (!first) return fault(kTrackCutShort);
        tick += *delta;
        std::uint8_t status = *first;
        if (status >= 0x80)
            in.U8();
        else if (running != 0)
            status = running;
        else
            return fault("a track event has no status byte");

        if (status == 0xFF) {
            const std::optional<std::uint8_t> type = in.U8();
            const std::optional<std::uint32_t> length = type ? Quantity(in, tooLong) : std::nullopt;
            const auto data = length ? in.Take(*length) : std::nullopt;
            if (!data) return fault(kTrackCutShort);
            visitor.MetaEvent(track, tick, *type, *data);
            lastTick = tick;
            if (*type == 0x2F) {
                visitor.TrackEnd(track, tick);
                return {};
            }
        } else if (status == 0xF0 || status == 0xF7) {
            // The payload is skipped and the visitor not told. Clearing the running status makes
            // the next channel event state its own.
            const std::optional<std::uint32_t> length = Quantity(in, tooLong);
            if (!length || !in.Take(*length)) return fault(kTrackCutShort);
            running = 0;
        } else if (status > 0xF0) {
            return fault("a track holds a system message that files cannot hold");
        } else {
            running = status;
            const std::optional<std::uint8_t> data1 = in.U8();
            // A one-byte message gets a 0 here, so the test below fails only when a byte is really
            // missing.
            const std::optional<std::uint8_t> data2 = DataBytes(status) == 2 ? in.U8() : std::uint8_t{0};
            if (!data1 || !data2) return fault(kTrackCutShort);
            visitor.ChannelEvent(track, tick, status, *data1, *data2);
        }
        lastTick = tick;
    }
    // Running out of bytes is a fault even between two events, since a track has to close with its
    // End of Track.
    return fault(kTrackCutShort);
}

} // namespace

std::optional<std::uint32_t> TempoOf(std::uint8_t type, std::span<const std::uint8_t> data) {
    if (type != 0x51 || data.size() != 3) return std::nullopt;
    // Three bytes, highest first: 07 A1 20 gives 500000, which is 120 quarter notes a minute.
    return std::uint32_t{data[0]} << 16 | std::uint32_t{data[1]} << 8 | data[2];
}

std::optional<MidiTimeSignature> TimeSignatureOf(std::uint8_t type, std::span<const std::uint8_t> data) {
    if (type != 0x58 || data.size() < 2) return std::nullopt;
    // The denominator is stored as a power of two: 6/8 arrives as 6 and 3, and 1 << 3 is 8. The
    // limit of 16 keeps the shift within an int.
    return MidiTimeSignature{data[0], data[1] < 16 ? 1 << data[1] : 0};
}

std::optional<MidiHeader> ReadMidiHeader(ByteCursor& file) {
    // A missing value compares unequal, so a file too short for these eight bytes fails here as
    // well.
    if (file.Be32() != kHeaderType || file.Be32() != 6u) return std::nullopt;
    const std::optional<std::uint16_t> format = file.Be16(), declaredTracks = file.Be16(), division = file.Be16();
    if (!format || !declaredTracks || !division) return std::nullopt;
    return MidiHeader{*format, *declaredTracks, *division};
}

std::optional<MidiChunk> ReadMidiChunk(ByteCursor& file) {
    const std::optional<std::uint32_t> type = file.Be32();
    const std::optional<std::uint32_t> length = type ? file.Be32() : std::nullopt;
    const auto body = length ? file.Take(*length) : std::nullopt;
    if (!body) return std::nullopt;
    return MidiChunk{*type, *body};
}

std::string ReadMidiFile(std::span<const std::uint8_t> bytes, MidiFileVisitor& visitor) {
    ByteCursor file(bytes);
    const std::optional<MidiHeader> header = ReadMidiHeader(file);
    if (!header) return kNoHeader;
    visitor.Header(header->format, header->declaredTracks, header->ticksPerQuarter);
    // A set top bit marks SMPTE time, which has no ticks per quarter note. The visitor has already
    // been given the raw value.
    if (header->ticksPerQuarter == 0 || header->ticksPerQuarter >= 0x8000)
        return "the division is not in ticks per quarter note";
    for (int track = 0; file.Left() > 0;) {
        const std::optional<MidiChunk> chunk = ReadMidiChunk(file);
        if (!chunk) return "a chunk is cut short";
        if (chunk->type != kTrackType) continue; // chunks of other types are skipped, as readers must
        // Tracks are numbered by the track chunks met, not by all chunks; the first faulty track
        // ends the walk.
        if (std::string problem = ReadTrack(track++, chunk->body, visitor); !problem.empty()) return problem;
    }
    return {};
}

} // namespace tembrix
