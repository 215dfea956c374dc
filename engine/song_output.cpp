/*
 * Begins and ends a song's tracks in one of two places. For a file, SongOutput writes the header,
 * and each TrackOutput then opens a chunk on the sink and puts its name event first. For a model,
 * it appends a ModelTrack and collects events there. The constructor sets either events_ or
 * chunk_, and that choice steers every later write.
 */
#include "engine/song_output.h"

#include <algorithm>

namespace tembrix {

SongOutput::SongOutput(ByteSink& sink, std::optional<std::string_view> firstTrackName)
    : sink_(&sink), firstTrackName_(firstTrackName) {
    // Format 1, nine tracks, 96 ticks per quarter note: the song's own.
    static constexpr std::array<std::uint8_t, 14> kHeader = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 9, 0, 96};
    sink.Write(kHeader);
}

TrackOutput::TrackOutput(SongOutput& song, std::string_view name, std::size_t expectedEvents) {
    if (song.model_ != nullptr) {
        ModelTrack& track = song.model_->tracks.emplace_back();
        track.name = name;
        track.events.reserve(expectedEvents);
        // Points into an element of the model's track list, so it holds only until the next track
        // is added, which may move the elements.
        events_ = &track.events;
        return;
    }
    // The exchange empties the stored name, so only the first track takes it. It is a view: its
    // text must live until then.
    if (song.firstTrackName_) name = *std::exchange(song.firstTrackName_, std::nullopt);
    chunk_.emplace(*song.sink_);
    chunk_->Write(TrackNameEvent(name));
}

void TrackOutput::Keep(const TimedEvent& event) {
    events_->push_back(event);
}

void TrackOutput::Close() {
    if (chunk_) chunk_->Close();
}

std::vector<std::uint8_t> TrackNameEvent(std::string_view name) {
    // Its length is a variable-length quantity like a delta time.
    std::array<std::uint8_t, 4> length{};
    const auto size = static_cast<std::int32_t>(std::min<std::size_t>(name.size(), kMaxDeltaTime));
    const std::uint16_t lengthBytes = EncodeDeltaTime(size, length);
    // Zero-filled, so event[0] is already the delta time 0. A 200-byte name takes two length
    // bytes, 0x81 0x48, and 205 bytes in all.
    std::vector<std::uint8_t> event(3 + lengthBytes + static_cast<std::size_t>(size));
    event[1] = 0xFF;
    event[2] = 0x03;
    const auto text = std::copy(length.begin(), length.begin() + lengthBytes, event.begin() + 3);
    std::copy(name.begin(), name.begin() + size, text);
    return event;
}

} // namespace tembrix
