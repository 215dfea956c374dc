#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/expected.h"

namespace tembrix {

inline constexpr int kSampleRate = 44100;
// How long the last notes may ring on after the song's end.
inline constexpr int kTailLimitFrames = 10 * kSampleRate;

// A MIDI file on a General MIDI synthesizer (FluidSynth), rendered from its
// first tick on demand: by an audio device as it plays, or by a loop that
// writes a file faster than real time. Time is counted in rendered frames
// only, so the same file and sound font always give the same samples.
class SongSynth {
public:
    // `soundFont` is a file FindSoundFont accepted. SoundFontUnusable when
    // FluidSynth cannot load it, SynthUnavailable when the synthesizer
    // cannot be made or refuses the file.
    static Expected<std::unique_ptr<SongSynth>> Open(std::span<const std::uint8_t> midi, const std::string& soundFont);

    ~SongSynth();
    SongSynth(const SongSynth&) = delete;
    SongSynth& operator=(const SongSynth&) = delete;

    // Renders the next frames into `left` and `right`, which are as long.
    // Past the song's last tick its notes ring on until a rendered block is
    // silent, or for kTailLimitFrames; after that Finished() and silence.
    // One thread at a time renders.
    void Render(std::span<float> left, std::span<float> right);

    // Whether the song and its tail are over. Any thread may ask.
    bool Finished() const { return finished_; }
    // Where the song is, in MIDI ticks; its length once it is over.
    std::int64_t Tick() const { return tick_; }

private:
    struct Fluid;
    explicit SongSynth(std::unique_ptr<Fluid> fluid);
    void Advance(std::span<const float> left, std::span<const float> right);

    std::unique_ptr<Fluid> fluid_;
    bool songOver_ = false;
    int tailFrames_ = 0;
    std::atomic<bool> finished_{false};
    std::atomic<std::int64_t> tick_{0};
};

} // namespace tembrix
