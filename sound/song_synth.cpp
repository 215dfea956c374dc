#include "sound/song_synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sound/fluid_log.h"
#include "sound/sound_library.h"

namespace tembrix {

namespace {

// Below one step of a 16-bit sample: nothing a file or a speaker would carry.
constexpr float kSilence = 1.0f / 32768;
constexpr double kGain = 0.5;

Unexpected Unavailable(const std::string& what) {
    const std::string reason = TakeFluidError();
    return Fail({ErrorKind::SynthUnavailable, {}, 0, reason.empty() ? what : what + " (" + reason + ")"});
}

float Peak(std::span<const float> samples) {
    float peak = 0;
    for (const float sample : samples) peak = std::max(peak, std::fabs(sample));
    return peak;
}

} // namespace

struct SongSynth::Fluid {
    explicit Fluid(const FluidSynthLibrary& library) : f(library) {}
    const FluidSynthLibrary& f;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    std::vector<std::uint8_t> midi;

    ~Fluid() {
        if (player) f.deletePlayer(player);
        if (synth) f.deleteSynth(synth);
        if (settings) f.deleteSettings(settings);
    }
};

Expected<std::unique_ptr<SongSynth>> SongSynth::Open(std::span<const std::uint8_t> midi, const std::string& soundFont) {
    Expected<const FluidSynthLibrary*> library = LoadFluidSynth();
    if (!library) return Fail(library.error());
    const FluidSynthLibrary& f = **library;
    QuietFluidLog();
    TakeFluidError();
    auto fluid = std::make_unique<Fluid>(f);
    fluid->midi.assign(midi.begin(), midi.end());
    fluid->settings = f.newSettings();
    if (!fluid->settings) return Unavailable("its settings could not be made");
    // The player follows rendered samples, not the wall clock, and one
    // thread renders: both for samples that never differ between runs.
    f.setStr(fluid->settings, "player.timing-source", "sample");
    f.setInt(fluid->settings, "synth.cpu-cores", 1);
    f.setNum(fluid->settings, "synth.sample-rate", kSampleRate);
    // FluidSynth's own gain (0.2) leaves a General MIDI song some 33 dB
    // below full scale; this brings it near -25 dB with room for dense songs.
    f.setNum(fluid->settings, "synth.gain", kGain);
    fluid->synth = f.newSynth(fluid->settings);
    if (!fluid->synth) return Unavailable("FluidSynth could not be made");
    if (f.sfload(fluid->synth, soundFont.c_str(), 1) == FLUID_FAILED) {
        const std::string reason = TakeFluidError();
        return Fail({ErrorKind::SoundFontUnusable, soundFont, 0,
                     reason.empty() ? "FluidSynth could not load it" : "FluidSynth could not load it: " + reason});
    }
    fluid->player = f.newPlayer(fluid->synth);
    if (!fluid->player) return Unavailable("its MIDI player could not be made");
    if (f.playerAddMem(fluid->player, fluid->midi.data(), fluid->midi.size()) != FLUID_OK ||
        f.playerPlay(fluid->player) != FLUID_OK)
        return Unavailable("the MIDI file was refused");
    return std::unique_ptr<SongSynth>(new SongSynth(std::move(fluid)));
}

SongSynth::SongSynth(std::unique_ptr<Fluid> fluid) : fluid_(std::move(fluid)) {}

SongSynth::~SongSynth() = default;

void SongSynth::Render(std::span<float> left, std::span<float> right) {
    const std::size_t frames = std::min(left.size(), right.size());
    if (finished_) {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        return;
    }
    fluid_->f.writeFloat(fluid_->synth, static_cast<int>(frames), left.data(), 0, 1, right.data(), 0, 1);
    Advance(left.first(frames), right.first(frames));
}

// The player's own end comes late (it can run on for seconds past the last
// End of Track), so the song is over once its position reaches the length.
void SongSynth::Advance(std::span<const float> left, std::span<const float> right) {
    const int status = fluid_->f.playerStatus(fluid_->player);
    const std::int64_t length = fluid_->f.playerTotalTicks(fluid_->player);
    const std::int64_t tick = fluid_->f.playerCurrentTick(fluid_->player);
    if (!songOver_) {
        tick_ = length > 0 ? std::min(tick, length) : tick;
        songOver_ = status == FLUID_PLAYER_DONE || (length > 0 && tick >= length);
        return;
    }
    tick_ = length;
    tailFrames_ += static_cast<int>(left.size());
    if (std::max(Peak(left), Peak(right)) < kSilence || tailFrames_ >= kTailLimitFrames) finished_ = true;
}

} // namespace tembrix
