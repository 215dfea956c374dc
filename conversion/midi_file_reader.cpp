/*
 * Walks a Standard MIDI File in memory and hands its events to a visitor. ReadMidiFile checks the
 * header, then goes from chunk to chunk and gives each track's body to ReadTrack, which adds up
 * the delta times and fills in running status. Both read through ByteReader, whose failure sticks,
 * so several reads can be made before one test of Failed. The first fault ends the walk and is
 * returned as text.
 */
#include "conversion/midi_file_reader.h"

namespace tembrix {

namespace {

constexpr std::uint32_t kHeaderType = 0x4D546864; // "MThd"
constexpr std::uint32_t kTrackType = 0x4D54726B;  // "MTrk"

// The bytes of a chunk, read front to back. A read past the end gives zeros
// and leaves the reader failed.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool Done() const { return at_ >= bytes_.size() || failed_; }
    bool Failed() const { return failed_; }

    std::uint8_t Next() {
        if (at_ >= bytes_.size()) {
            failed_ = true;
            return 0;
        }
        return bytes_[at_++];
    }
    std::uint8_t Ahead() const { return at_ < bytes_.size() ? bytes_[at_] : 0; }
    std::uint32_t Number(int bytes) {
        std::uint32_t value = 0;
        while (bytes-- > 0) value = value << 8 | Next();
        return value;
    }
    // A variable-length quantity, four bytes at most.
    std::uint32_t Variable() {
        // Seven bits a byte, high part first, the top bit saying that more follow: 0x81 0x48 gives
        // 1 * 128 + 72 = 200. A fourth byte that still has the top bit set is a failure.
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t byte = Next();
            value = value << 7 | (byte & 0x7Fu);
            if (byte < 0x80) return value;
        }
        failed_ = true;
        return value;
    }
    std::span<const std::uint8_t> Span(std::uint32_t count) {
        // Compared with what is left, which cannot wrap because at_ never passes the end; adding a
        // huge count to at_ might.
        if (count > bytes_.size() - at_) {
            failed_ = true;
            at_ = bytes_.size();
            return {};
        }
        const auto span = bytes_.subspan(at_, count);
        at_ += count;
        return span;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
// messages two; the low four bits are the channel.
int DataBytes(std::uint8_t status) {
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

std::string ReadTrack(int track, std::span<const std::uint8_t> body, MidiFileVisitor& visitor) {
    ByteReader reader(body);
    std::int64_t tick = 0, lastTick = 0;
    std::uint8_t running = 0;
    std::string problem;
    while (!reader.Done()) {
        tick += reader.Variable();
        // Only looked at, not taken: a byte below 0x80 is already the first data byte of an event
        // that reuses the running status.
        std::uint8_t status = reader.Ahead();
        if (status >= 0x80)
            reader.Next();
        else if (running != 0)
            status = running;
        else {
            problem = "a track event has no status byte";
            break;
        }
        if (status == 0xFF) {
            const std::uint8_t type = reader.Next();
            const auto data = reader.Span(reader.Variable());
            if (reader.Failed()) break;
            visitor.MetaEvent(track, tick, type, data);
            lastTick = tick;
            // Whatever follows End of Track in the chunk is ignored.
            if (type == 0x2F) {
                visitor.TrackEnd(track, tick);
                return {};
            }
        } else if (status == 0xF0 || status == 0xF7) {
            reader.Span(reader.Variable());
            running = 0;
        } else if (status > 0xF0) {
            problem = "a track holds a system message that files cannot hold";
            break;
        } else {
            running = status;
            const std::uint8_t data1 = reader.Next();
            const std::uint8_t data2 = DataBytes(status) == 2 ? reader.Next() : 0;
            if (reader.Failed()) break;
            visitor.ChannelEvent(track, tick, status, data1, data2);
        }
        // Moved only after an event, so the delta time of a channel or meta event cut short does
        // not lengthen the track.
        lastTick = tick;
    }
    visitor.TrackEnd(track, lastTick);
    return problem.empty() ? "a track ends before its End of Track event" : problem;
}

} // namespace

std::string ReadMidiFile(std::span<const std::uint8_t> bytes, MidiFileVisitor& visitor) {
    ByteReader file(bytes);
    if (file.Number(4) != kHeaderType || file.Number(4) != 6) return "not a Standard MIDI File: no MThd header";
    ByteReader header(file.Span(6));
    const auto format = static_cast<int>(header.Number(2));
    const auto declaredTracks = static_cast<int>(header.Number(2));
    const auto division = static_cast<int>(header.Number(2));
    if (file.Failed() || header.Failed()) return "not a Standard MIDI File: no MThd header";
    visitor.Header(format, declaredTracks, division);
    // A set top bit means SMPTE time, which has no ticks per quarter note. The visitor has already
    // had the header by then.
    if (division <= 0 || division >= 0x8000) return "the division is not in ticks per quarter note";
    for (int track = 0; !file.Done();) {
        const std::uint32_t type = file.Number(4);
        const auto body = file.Span(file.Number(4));
        if (file.Failed()) return "a chunk is cut short";
        if (type != kTrackType) continue; // chunks of other types are skipped, as readers must
        // Only track chunks advance the number, so skipped chunks leave no gap.
        if (std::string problem = ReadTrack(track++, body, visitor); !problem.empty()) return problem;
    }
    return {};
}

} // namespace tembrix
