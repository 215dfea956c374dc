/*
 * Opens a synth on the MIDI bytes and an audio output on the synth, then polls the synth from a
 * timer to report the position and notice the end. A non-null synth_ is what counts as playing, so
 * Play and Stop set and clear it together with output_.
 */
#include "song_player.h"

#include "conversion/native_platform.h"
#include "sound/sound_font.h"

namespace tembrix {

SongPlayer::SongPlayer(QObject* parent) : QObject(parent), timer_(CurrentPlaybackDevices().makeTimer()) {}

SongPlayer::~SongPlayer() {
    // No signal to whoever is going away with us.
    blockSignals(true);
    Stop();
}

Expected<void> SongPlayer::Play(std::span<const std::uint8_t> midi, const std::string& soundFont) {
    Stop();
    const Expected<std::string> font = FindSoundFont(NativePlatform(), soundFont);
    if (!font) return Fail(font.error());
    Expected<std::unique_ptr<SongSynth>> synth = SongSynth::Open(midi, *font);
    if (!synth) return Fail(synth.error());
    Expected<std::unique_ptr<AudioOutput>> output = CurrentPlaybackDevices().openOutput(**synth);
    if (!output) return Fail(output.error());
    // The members are set only once every step has succeeded, so a failed start leaves the player
    // stopped.
    synth_ = std::move(*synth);
    output_ = std::move(*output);
    timer_->Start([this] { Look(); });
    emit Moved(synth_->Tick());
    return {};
}

void SongPlayer::Stop() {
    if (!synth_) return;
    timer_->Stop();
    output_.reset(); // the device stops rendering before the synth goes
    synth_.reset();
    emit Stopped();
}

void SongPlayer::Look() {
    if (!synth_) return;
    emit Moved(synth_->Tick());
    if (synth_->Finished()) Stop();
}

} // namespace tembrix
