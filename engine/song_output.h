#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/byte_sink.h"
#include "engine/midi_output.h"
#include "engine/song_model.h"

namespace tembrix {

// Where a conversion puts the song's tracks of timed events as it makes
// them: straight into a format 1 file, so that no song is held in memory, or
// into a SongModel that the other forms are written from.
class SongOutput {
public:
    // A format 1 file of nine tracks in `sink`, its header written now; the
    // first track named `firstTrackName` in place of its own when given.
    SongOutput(ByteSink& sink, std::optional<std::string_view> firstTrackName);
    explicit SongOutput(SongModel& model) : model_(&model) {}
    SongOutput(const SongOutput&) = delete;
    SongOutput& operator=(const SongOutput&) = delete;

    // A write failed: nothing after it would reach the file.
    bool Failed() const { return sink_ != nullptr && sink_->Error() != 0; }
    // What the file holds so far; 0 while the song goes into a model.
    std::uint64_t FileBytes() const { return sink_ != nullptr ? sink_->Size() : 0; }

private:
    friend class TrackOutput;

    ByteSink* sink_ = nullptr;
    SongModel* model_ = nullptr;
    std::optional<std::string_view> firstTrackName_;
};

// One track of a SongOutput: begun with its name, ended by Close(). A song's
// tracks are written one at a time.
class TrackOutput {
public:
    // A model's track makes room for `expectedEvents` at once, so that it
    // does not grow by doubling.
    TrackOutput(SongOutput& song, std::string_view name, std::size_t expectedEvents);
    TrackOutput(const TrackOutput&) = delete;
    TrackOutput& operator=(const TrackOutput&) = delete;

    // A channel message of `size` bytes, `deltaTime` after the track's
    // previous event. Inline: every note passes here twice.
    void WriteChannelEvent(std::int32_t deltaTime, const std::array<std::uint8_t, 3>& message, std::size_t size) {
        if (events_ != nullptr) [[unlikely]]
            return Keep({deltaTime, {message[0], message[1], message[2], 0}});
        chunk_->WriteEvent(deltaTime, message, size);
    }
    void Write(const TimedEvent& event) {
        if (events_ != nullptr) [[unlikely]]
            return Keep(event);
        std::array<std::uint8_t, 7> bytes;
        const std::size_t size = EventBytes(event, bytes);
        chunk_->WriteEvent(event.delta, bytes, size);
    }

    void Close();

private:
    // Out of line, so that format 1's path stays short.
    void Keep(const TimedEvent& event);

    std::optional<TrackChunk> chunk_;
    std::vector<TimedEvent>* events_ = nullptr;
};

// Delta time 0 and a Track Name meta event holding `name`'s bytes as they are.
std::vector<std::uint8_t> TrackNameEvent(std::string_view name);

} // namespace tembrix
