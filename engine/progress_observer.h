#pragma once

#include <cstdint>

namespace tembrix {

// What a conversion tells whoever watches it. Every call is made on the
// converting thread and returns at once.
class ProgressObserver {
public:
    virtual ~ProgressObserver() = default;

    virtual void SongStarted() {}
    // `track` as the file numbers its chunks: 0 the setup track, 1 to 8 the
    // instrument tracks.
    virtual void TrackStarted(int /*track*/) {}
    // The file holds `total` bytes, at the end of each track.
    virtual void BytesWritten(std::uint64_t /*total*/) {}
    // Called after every step, far more often than anything can be shown: a
    // host whose interface runs on the converting thread lets it run here,
    // and a Cancel pressed there stops the conversion through its token.
    virtual void Poll() {}
};

// For callers with nothing to show and nothing to poll.
class NoProgress final : public ProgressObserver {};

} // namespace tembrix
