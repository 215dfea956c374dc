#include "engine/format0.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/midi_output.h"
#include "engine/song_output.h"

namespace tembrix {

namespace {

// One track of the merge: its next event to carry over, and what it says of
// itself on the way.
class Lane {
public:
    explicit Lane(const ModelTrack& track) : track_(track) { SettleFrom(0); }

    const TimedEvent* Next() const { return at_ < track_.events.size() ? &track_.events[at_] : nullptr; }
    std::int64_t Tick() const { return tick_; }

    void Advance() { SettleFrom(at_ + 1); }

    const std::string& Name() const { return track_.name; }
    std::optional<int> Port() const { return port_; }
    bool Plays(int channel) const { return (channels_ & (1u << channel)) != 0; }

private:
    // On the first event from `at` to carry over, past the ports.
    void SettleFrom(std::size_t at) {
        for (at_ = at; const TimedEvent* event = Next(); ++at_) {
            tick_ += ReadBackDeltaTime(event->delta);
            if (event->message[0] != kMidiPort) {
                if (event->IsChannelMessage())
                    channels_ |= static_cast<std::uint16_t>(1u << (event->message[0] & 0x0F));
                return;
            }
            port_ = event->message[1];
        }
    }

    const ModelTrack& track_;
    std::size_t at_ = 0;
    std::int64_t tick_ = 0;
    std::optional<int> port_;
    std::uint16_t channels_ = 0;
};

std::vector<PortClash> PortClashes(const std::vector<Lane>& lanes) {
    std::vector<PortClash> clashes;
    for (int channel = 0; channel < 16; ++channel) {
        PortClash clash{channel, {}};
        bool differ = false;
        for (const Lane& lane : lanes) {
            if (!lane.Port() || !lane.Plays(channel)) continue;
            differ = differ || (!clash.players.empty() && clash.players.front().port != *lane.Port());
            clash.players.push_back({lane.Name(), *lane.Port()});
        }
        if (differ) clashes.push_back(std::move(clash));
    }
    return clashes;
}

} // namespace

std::vector<PortClash> WriteFormat0(const SongModel& song, std::string_view title, ByteSink& destination) {
    // Format 0, one track, 96 ticks per quarter note.
    static constexpr std::array<std::uint8_t, 14> kHeader = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
    destination.Write(kHeader);

    std::vector<Lane> lanes(song.tracks.begin(), song.tracks.end());
    TrackChunk chunk(destination);
    chunk.Write(TrackNameEvent(title));
    std::int64_t now = 0;
    for (;;) {
        // The earliest next event; on a tie, the earlier track's.
        Lane* earliest = nullptr;
        for (Lane& lane : lanes)
            if (lane.Next() && (!earliest || lane.Tick() < earliest->Tick())) earliest = &lane;
        if (!earliest) break;
        std::array<std::uint8_t, 7> bytes;
        const std::size_t size = EventBytes(*earliest->Next(), bytes);
        // Never past a delta of the track that holds the event, so in range.
        chunk.WriteEvent(static_cast<std::int32_t>(std::min<std::int64_t>(earliest->Tick() - now, kMaxDeltaTime)),
                         bytes, size);
        now = earliest->Tick();
        earliest->Advance();
    }
    chunk.Close();
    return PortClashes(lanes);
}

} // namespace tembrix
