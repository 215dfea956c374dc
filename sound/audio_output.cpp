/*
 * Plays a SongSynth live through a FluidSynth audio driver. OpenAudioDevice builds the settings
 * and starts the driver, which then calls RenderInto on its own thread whenever it needs sound.
 * The FluidAudioDevice returned owns both driver and settings, and destroying it ends playback.
 * The synth is only pointed to, so it must outlive the device.
 */
#include "sound/audio_output.h"

#include <fmt/format.h>

#include "sound/fluid_log.h"
#include "sound/sound_library.h"

namespace tembrix {

namespace {

class FluidAudioDevice final : public AudioOutput {
public:
    FluidAudioDevice(const FluidSynthLibrary& f, fluid_settings_t* settings, fluid_audio_driver_t* driver)
        : f_(f), settings_(settings), driver_(driver) {}
    ~FluidAudioDevice() override {
        // The driver goes first: it was made from the settings and may call RenderInto until it is
        // deleted.
        f_.deleteAudioDriver(driver_);
        f_.deleteSettings(settings_);
    }
    FluidAudioDevice(const FluidAudioDevice&) = delete;
    FluidAudioDevice& operator=(const FluidAudioDevice&) = delete;

private:
    const FluidSynthLibrary& f_;
    fluid_settings_t* settings_;
    fluid_audio_driver_t* driver_;
};

// Called on the driver's thread with one buffer per channel.
int RenderInto(void* data, int frames, int, float**, int outputs, float** out) {
    // Needs a left and a right buffer; any beyond those two are left untouched.
    if (outputs < 2) return FLUID_FAILED;
    const auto count = static_cast<std::size_t>(frames);
    static_cast<SongSynth*>(data)->Render({out[0], count}, {out[1], count});
    return FLUID_OK;
}

Unexpected NoDevice(const std::string& driver) {
    // Trailing dots and newlines are cut, so "device busy.\n" from driver "x" reads "x: device
    // busy".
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
    Expected<const FluidSynthLibrary*> library = LoadFluidSynth();
    if (!library) return Fail(library.error());
    const FluidSynthLibrary& f = **library;
    QuietFluidLog();
    // Drops an error kept from before, so that the reason NoDevice gives belongs to this attempt.
    TakeFluidError();
    fluid_settings_t* settings = f.newSettings();
    if (!settings) return NoDevice(driver.empty() ? "FluidSynth" : driver);
    f.setNum(settings, "synth.sample-rate", kSampleRate);
    if (!driver.empty()) f.setStr(settings, "audio.driver", driver.c_str());
    char* chosen = nullptr;
    // Asks which driver is set, so that an error can name FluidSynth's default when the caller
    // chose none. The copy is the caller's to release, with the library's own free.
    f.dupStr(settings, "audio.driver", &chosen);
    const std::string name = chosen ? chosen : driver;
    f.free(chosen);
    fluid_audio_driver_t* device = f.newAudioDriver(settings, RenderInto, &synth);
    if (!device) {
        // No device object owns the settings yet, so they are released here.
        f.deleteSettings(settings);
        return NoDevice(name);
    }
    return std::unique_ptr<AudioOutput>(std::make_unique<FluidAudioDevice>(f, settings, device));
}

AudioOutputFactory AudioDevice(const std::string& driver) {
    // Captures the name by value, so the factory may outlive the string it was given.
    return [driver](SongSynth& synth) { return OpenAudioDevice(synth, driver); };
}

} // namespace tembrix
