#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <QObject>

#include "engine/expected.h"
#include "playback_devices.h"
#include "sound/song_synth.h"

namespace tembrix {

// One song at a time, played on the playback devices while the interface
// goes on: the sound is rendered by the output (FluidSynth's audio thread),
// the position looked at by the timer.
class SongPlayer : public QObject {
    Q_OBJECT

public:
    explicit SongPlayer(QObject* parent = nullptr);
    ~SongPlayer() override;

    // Stops what plays and plays `midi` with the sound font `soundFont` names
    // (empty: the system's default). What kept it from starting otherwise:
    // no usable sound font, no synthesizer, no audio device.
    Expected<void> Play(std::span<const std::uint8_t> midi, const std::string& soundFont);

    // Nothing when nothing plays.
    void Stop();

    bool Playing() const { return synth_ != nullptr; }

signals:
    // Where the song is, in MIDI ticks, each time the timer looks.
    void Moved(qint64 tick);
    // Playing ended, by Stop or at the end of the song's last ring.
    void Stopped();

private:
    void Look();

    std::unique_ptr<PositionTimer> timer_;
    std::unique_ptr<SongSynth> synth_;
    std::unique_ptr<AudioOutput> output_; // after the synth: it goes first
};

} // namespace tembrix
