/*
 * Plays a synth live through a FluidSynth audio driver. OpenAudioDevice makes the settings, starts
 * the driver with RenderInto as its callback and hands both to a FluidAudioDevice; from then on
 * the driver's thread pulls sound through SongSynth::Render. Deleting the returned object ends
 * this, so the synth must outlive it.
 */
#include "sound/audio_output.h"

#include <fluidsynth.h>

#include <fmt/format.h>

#include "sound/fluid_log.h"

namespace tembrix {

namespace {

class FluidAudioDevice final : public AudioOutput {
public:
    FluidAudioDevice(fluid_settings_t* settings, fluid_audio_driver_t* driver) : settings_(settings), driver_(driver) {}
    ~FluidAudioDevice() override {
        // The driver goes first: it was made from the settings, and its thread may render until it
        // is deleted.
        delete_fluid_audio_driver(driver_);
        delete_fluid_settings(settings_);
    }
    FluidAudioDevice(const FluidAudioDevice&) = delete;
    FluidAudioDevice& operator=(const FluidAudioDevice&) = delete;

private:
    fluid_settings_t* settings_;
    fluid_audio_driver_t* driver_;
};

// Called on the driver's thread with one buffer per channel.
int RenderInto(void* data, int frames, int, float**, int outputs, float** out) {
    // Render needs a left and a right buffer.
    if (outputs < 2) return FLUID_FAILED;
    const auto count = static_cast<std::size_t>(frames);
    static_cast<SongSynth*>(data)->Render({out[0], count}, {out[1], count});
    return FLUID_OK;
}

Unexpected NoDevice(const std::string& driver) {
    std::string reason = TakeFluidError();
    while (!reason.empty() && (reason.back() == '.' || reason.back() == '\n')) reason.pop_back();
    // Some drivers (FluidSynth's file driver) refuse a render callback without a word.
    return Fail({ErrorKind::NoAudioDevice,
                 {},
                 0,
                 fmt::format("{}: {}", driver, reason.empty() ? "it would not open" : reason)});
}

} // namespace

Expected<std::unique_ptr<AudioOutput>> OpenAudioDevice(SongSynth& synth, const std::string& driver) {
    QuietFluidLog();
    // Drops an older error, so that NoDevice does not give it as the reason.
    TakeFluidError();
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) return NoDevice(driver.empty() ? "FluidSynth" : driver);
    fluid_settings_setnum(settings, "synth.sample-rate", kSampleRate);
    if (!driver.empty()) fluid_settings_setstr(settings, "audio.driver", driver.c_str());
    char* chosen = nullptr;
    // Reads back the driver in effect, FluidSynth's default when `driver` is empty, so that an
    // error can name it. The string is a copy that fluid_free must release.
    fluid_settings_dupstr(settings, "audio.driver", &chosen);
    const std::string name = chosen ? chosen : driver;
    fluid_free(chosen);
    fluid_audio_driver_t* device = new_fluid_audio_driver2(settings, RenderInto, &synth);
    if (!device) {
        // No FluidAudioDevice owns the settings yet, so they are freed by hand.
        delete_fluid_settings(settings);
        return NoDevice(name);
    }
    return std::unique_ptr<AudioOutput>(std::make_unique<FluidAudioDevice>(settings, device));
}

AudioOutputFactory AudioDevice(const std::string& driver) {
    // Captured by value, since the factory may outlive the argument.
    return [driver](SongSynth& synth) { return OpenAudioDevice(synth, driver); };
}

} // namespace tembrix
