#include "cli/midi_summary.h"

#include <algorithm>

namespace tembrix {

namespace {

constexpr std::uint32_t kDefaultTempo = 500000;

// Reads one chunk's bytes front to back; a read past the end sets `failed`
// and yields zeros.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool AtEnd() const { return at_ >= bytes_.size(); }
    bool Failed() const { return failed_; }
    std::size_t Remaining() const { return bytes_.size() - at_; }

    std::uint8_t Byte() {
        if (AtEnd()) {
            failed_ = true;
            return 0;
        }
        return bytes_[at_++];
    }
    std::uint8_t Peek() const { return AtEnd() ? 0 : bytes_[at_]; }
    std::uint32_t BigEndian(int width) {
        std::uint32_t value = 0;
        for (int i = 0; i < width; ++i) value = value << 8 | Byte();
        return value;
    }
    // A variable-length quantity: at most four bytes.
    std::uint32_t Quantity() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t byte = Byte();
            value = value << 7 | (byte & 0x7Fu);
            if ((byte & 0x80) == 0) return value;
        }
        failed_ = true;
        return value;
    }
    std::span<const std::uint8_t> Take(std::uint32_t count) {
        if (count > Remaining()) {
            failed_ = true;
            at_ = bytes_.size();
            return {};
        }
        const auto taken = bytes_.subspan(at_, count);
        at_ += count;
        return taken;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

void ReadMetaEvent(std::uint8_t type, std::span<const std::uint8_t> data, std::int64_t tick,
                   MidiTrackSummary& track, MidiSummary& summary) {
    switch (type) {
    case 0x03:
        if (track.name.empty()) track.name.assign(data.begin(), data.end());
        break;
    case 0x21:
        if (data.size() == 1) track.port = data[0];
        break;
    case 0x51:
        if (data.size() == 3)
            summary.tempos.push_back({tick, static_cast<std::uint32_t>(data[0] << 16 | data[1] << 8 | data[2])});
        break;
    case 0x58:
        if (data.size() >= 2)
            summary.timeSignatures.push_back({tick, data[0], data[1] < 16 ? 1 << data[1] : 0});
        break;
    default: break;
    }
}

// Number of data bytes after a channel status byte.
int ChannelDataBytes(std::uint8_t status) {
    const int type = status & 0xF0;
    return type == 0xC0 || type == 0xD0 ? 1 : 2;
}

// Returns false when the track's bytes end inside an event.
bool ReadTrack(std::span<const std::uint8_t> body, MidiSummary& summary) {
    MidiTrackSummary track;
    Cursor cursor(body);
    std::int64_t tick = 0;
    std::uint8_t runningStatus = 0;
    bool ended = false;
    while (!cursor.AtEnd() && !ended && !cursor.Failed()) {
        tick += cursor.Quantity();
        std::uint8_t status = cursor.Peek();
        if (status & 0x80) {
            cursor.Byte();
        } else if (runningStatus != 0) {
            status = runningStatus;
        } else {
            summary.problem = "a track event has no status byte";
            break;
        }
        if (status == 0xFF) {
            const std::uint8_t type = cursor.Byte();
            const auto data = cursor.Take(cursor.Quantity());
            if (cursor.Failed()) break;
            ReadMetaEvent(type, data, tick, track, summary);
            ended = type == 0x2F;
        } else if (status == 0xF0 || status == 0xF7) {
            cursor.Take(cursor.Quantity());
            runningStatus = 0;
        } else if (status >= 0xF0) {
            summary.problem = "a track holds a system message that files cannot hold";
            break;
        } else {
            runningStatus = status;
            cursor.Byte();  // key, controller, program, ...
            const std::uint8_t velocity = ChannelDataBytes(status) == 2 ? cursor.Byte() : 0;
            if (cursor.Failed()) break;
            ++track.channelEvents;
            if ((status & 0xF0) == 0x90 && velocity > 0) ++track.notes;
        }
        if (!cursor.Failed()) track.endTick = tick;
    }
    if (summary.problem.empty() && (cursor.Failed() || !ended)) summary.problem = "a track ends before its End of Track event";
    summary.lengthTicks = std::max(summary.lengthTicks, track.endTick);
    summary.tracks.push_back(std::move(track));
    return summary.problem.empty();
}

} // namespace

MidiSummary SummarizeMidi(std::span<const std::uint8_t> bytes) {
    MidiSummary summary;
    Cursor file(bytes);
    const auto header = file.Take(14);
    Cursor fields(header);
    if (file.Failed() || fields.BigEndian(4) != 0x4D546864 || fields.BigEndian(4) != 6) {
        summary.problem = "not a Standard MIDI File: no MThd header";
        return summary;
    }
    summary.format = static_cast<int>(fields.BigEndian(2));
    const std::uint32_t declaredTracks = fields.BigEndian(2);
    summary.division = static_cast<int>(fields.BigEndian(2));
    if (summary.division <= 0 || summary.division >= 0x8000) summary.problem = "the division is not in ticks per quarter note";

    while (summary.problem.empty() && !file.AtEnd()) {
        const std::uint32_t type = file.BigEndian(4);
        const auto body = file.Take(file.BigEndian(4));
        if (file.Failed()) {
            summary.problem = "a chunk is cut short";
            break;
        }
        if (type == 0x4D54726B) ReadTrack(body, summary);  // chunks of other types are skipped, as readers must
    }
    if (summary.problem.empty() && summary.tracks.size() != declaredTracks)
        summary.problem = "the header declares " + std::to_string(declaredTracks) + " tracks, the file holds " +
                          std::to_string(summary.tracks.size());

    const auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
    std::stable_sort(summary.tempos.begin(), summary.tempos.end(), byTick);
    std::stable_sort(summary.timeSignatures.begin(), summary.timeSignatures.end(), byTick);
    return summary;
}

double SecondsAt(const MidiSummary& summary, std::int64_t tick) {
    if (summary.division <= 0) return 0;
    double seconds = 0;
    std::int64_t from = 0;
    std::uint32_t tempo = kDefaultTempo;
    for (const TempoEvent& change : summary.tempos) {
        if (change.tick >= tick) break;
        seconds += static_cast<double>(change.tick - from) * tempo;
        from = change.tick;
        tempo = change.microseconds;
    }
    seconds += static_cast<double>(tick - from) * tempo;
    return seconds / summary.division / 1e6;
}

double BarsAt(const MidiSummary& summary, std::int64_t tick) {
    if (summary.division <= 0) return 0;
    double bars = 0;
    std::int64_t from = 0;
    double ticksPerBar = 4.0 * summary.division;
    const auto add = [&](std::int64_t to) {
        if (ticksPerBar > 0) bars += static_cast<double>(to - from) / ticksPerBar;
    };
    for (const TimeSignatureEvent& signature : summary.timeSignatures) {
        if (signature.tick >= tick) break;
        add(signature.tick);
        from = signature.tick;
        ticksPerBar = signature.denominator > 0
                          ? static_cast<double>(signature.numerator) * 4.0 * summary.division / signature.denominator
                          : 0;
    }
    add(tick);
    return bars;
}

} // namespace tembrix
