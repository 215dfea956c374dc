#include "engine/format0.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/midi_output.h"

namespace tembrix {

namespace {

constexpr std::uint8_t kMeta = 0xFF;
constexpr std::uint8_t kTrackName = 0x03;
constexpr std::uint8_t kMidiPort = 0x21;
constexpr std::uint8_t kEndOfTrack = 0x2F;
constexpr std::size_t kChunkHead = 8; // type and length

std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The bodies of the file's track chunks, in order. A chunk that claims more
// than the file holds ends them: the engine writes none.
std::vector<std::span<const std::uint8_t>> TrackBodies(std::span<const std::uint8_t> file) {
    static constexpr std::array<std::uint8_t, 4> kTrackType = {'M', 'T', 'r', 'k'};
    std::vector<std::span<const std::uint8_t>> bodies;
    for (std::size_t at = 0; file.size() - at >= kChunkHead;) {
        const std::uint32_t length = BigEndian32(file.subspan(at + 4, 4));
        if (length > file.size() - at - kChunkHead) break;
        if (const auto type = file.subspan(at, 4); std::equal(type.begin(), type.end(), kTrackType.begin()))
            bodies.push_back(file.subspan(at + kChunkHead, length));
        at += kChunkHead + length;
    }
    return bodies;
}

// One event of a track: its absolute tick, its status byte, the bytes after
// it and, for a meta event, its text.
struct TrackEvent {
    std::int64_t tick = 0;
    std::uint8_t status = 0;
    std::span<const std::uint8_t> data;
    std::span<const std::uint8_t> text;

    bool IsMeta(std::uint8_t type) const { return status == kMeta && data.front() == type; }
};

// The events of one track chunk, front to back, up to its End of Track.
class TrackReader {
public:
    explicit TrackReader(std::span<const std::uint8_t> body) : body_(body) {}

    // Nothing once End of Track was read, or where the bytes stop making sense.
    std::optional<TrackEvent> Next() {
        if (ended_) return std::nullopt;
        const std::optional<std::uint32_t> delta = Quantity();
        if (!delta || at_ >= body_.size()) return Stop();
        tick_ += *delta;
        TrackEvent event{tick_, body_[at_], {}, {}};
        if (event.status & 0x80)
            ++at_;
        else if (running_ != 0)
            event.status = running_;
        else
            return Stop();
        const std::size_t start = at_;
        if (event.status == kMeta || event.status == 0xF0 || event.status == 0xF7) {
            if (event.status == kMeta) {
                if (at_ >= body_.size()) return Stop();
                ++at_; // its type
            }
            const std::optional<std::uint32_t> length = Quantity();
            if (!length || *length > body_.size() - at_) return Stop();
            event.text = body_.subspan(at_, *length);
            at_ += *length;
            running_ = 0;
        } else if (event.status >= 0xF0) {
            return Stop();
        } else {
            const std::size_t size = (event.status & 0xE0) == 0xC0 ? 1 : 2; // program change and pressure: one
            if (size > body_.size() - at_) return Stop();
            at_ += size;
            running_ = event.status;
        }
        event.data = body_.subspan(start, at_ - start);
        ended_ = event.IsMeta(kEndOfTrack);
        return event;
    }

    // Where the next event begins.
    std::size_t Offset() const { return at_; }

private:
    std::optional<TrackEvent> Stop() {
        ended_ = true;
        return std::nullopt;
    }

    // A variable-length quantity: at most four bytes.
    std::optional<std::uint32_t> Quantity() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4 && at_ < body_.size(); ++i) {
            const std::uint8_t byte = body_[at_++];
            value = value << 7 | (byte & 0x7Fu);
            if ((byte & 0x80) == 0) return value;
        }
        return std::nullopt;
    }

    std::span<const std::uint8_t> body_;
    std::size_t at_ = 0;
    std::int64_t tick_ = 0;
    std::uint8_t running_ = 0;
    bool ended_ = false;
};

// One track of the merge: its next event to carry over, and what it says of
// itself on the way.
struct Lane {
    explicit Lane(std::span<const std::uint8_t> body) : reader(body) { Advance(); }

    void Advance() {
        while ((next = reader.Next())) {
            if (next->IsMeta(kTrackName)) {
                if (name.empty()) name.assign(next->text.begin(), next->text.end());
            } else if (next->IsMeta(kMidiPort)) {
                if (next->text.size() == 1) port = next->text.front();
            } else if (!next->IsMeta(kEndOfTrack)) {
                if (next->status < 0xF0) channels |= static_cast<std::uint16_t>(1u << (next->status & 0x0F));
                return;
            }
        }
    }

    TrackReader reader;
    std::optional<TrackEvent> next;
    std::string name;
    std::optional<int> port;
    std::uint16_t channels = 0;
};

// Delta time 0, then the Track Name meta event: its length is a
// variable-length quantity like a delta time.
std::vector<std::uint8_t> TrackNameEvent(std::string_view title) {
    std::array<std::uint8_t, 4> length{};
    const auto size = static_cast<std::int32_t>(std::min<std::size_t>(title.size(), kMaxDeltaTime));
    const std::uint16_t lengthBytes = EncodeDeltaTime(size, length);
    std::vector<std::uint8_t> event(3 + lengthBytes + static_cast<std::size_t>(size));
    event[1] = kMeta;
    event[2] = kTrackName;
    const auto text = std::copy(length.begin(), length.begin() + lengthBytes, event.begin() + 3);
    std::copy(title.begin(), title.begin() + size, text);
    return event;
}

std::vector<PortClash> PortClashes(const std::vector<Lane>& lanes) {
    std::vector<PortClash> clashes;
    for (int channel = 0; channel < 16; ++channel) {
        PortClash clash{channel, {}};
        bool differ = false;
        for (const Lane& lane : lanes) {
            if (!lane.port || (lane.channels & (1u << channel)) == 0) continue;
            differ = differ || (!clash.players.empty() && clash.players.front().port != *lane.port);
            clash.players.push_back({lane.name, *lane.port});
        }
        if (differ) clashes.push_back(std::move(clash));
    }
    return clashes;
}

} // namespace

std::vector<PortClash> WriteFormat0(std::span<const std::uint8_t> format1, std::string_view title,
                                    ByteSink& destination) {
    // Format 0, one track, and the division the format 1 file has.
    std::array<std::uint8_t, 14> header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
    if (format1.size() >= header.size()) std::copy(format1.begin() + 12, format1.begin() + 14, header.begin() + 12);
    destination.Write(header);

    std::vector<Lane> lanes;
    for (std::span<const std::uint8_t> body : TrackBodies(format1)) lanes.emplace_back(body);
    TrackChunk chunk(destination);
    chunk.Write(TrackNameEvent(title));
    std::int64_t now = 0;
    for (;;) {
        // The earliest next event; on a tie, the earlier track's.
        Lane* earliest = nullptr;
        for (Lane& lane : lanes)
            if (lane.next && (!earliest || lane.next->tick < earliest->next->tick)) earliest = &lane;
        if (!earliest) break;
        const TrackEvent& event = *earliest->next;
        // Never past a delta of the track that holds the event, so in range.
        chunk.WriteEvent(static_cast<std::int32_t>(std::min<std::int64_t>(event.tick - now, kMaxDeltaTime)),
                         std::span(&event.status, 1));
        chunk.Write(event.data);
        now = event.tick;
        earliest->Advance();
    }
    chunk.Close();
    return PortClashes(lanes);
}

void WriteRetitled(std::span<const std::uint8_t> format1, std::string_view title, ByteSink& destination) {
    const std::vector<std::span<const std::uint8_t>> bodies = TrackBodies(format1);
    if (bodies.empty()) {
        destination.Write(format1);
        return;
    }
    const std::span<const std::uint8_t> first = bodies.front();
    const auto start = static_cast<std::size_t>(first.data() - format1.data());
    TrackReader reader(first);
    const std::optional<TrackEvent> name = reader.Next();
    const std::span<const std::uint8_t> rest =
        name && name->tick == 0 && name->IsMeta(kTrackName) ? first.subspan(reader.Offset()) : first;

    const std::vector<std::uint8_t> event = TrackNameEvent(title);
    std::uint32_t length = static_cast<std::uint32_t>(event.size() + rest.size());
    PutBigEndian32(&length);
    destination.Write(format1.first(start - 4)); // everything up to the first chunk's length
    destination.Write(std::span(reinterpret_cast<const std::uint8_t*>(&length), sizeof length));
    destination.Write(event);
    destination.Write(rest);
    destination.Write(format1.subspan(start + first.size()));
}

} // namespace tembrix
