/*
 * Lists FluidSynth's audio drivers by asking a short-lived settings object for the options of
 * "audio.driver"; the list is empty when the library or the settings cannot be had.
 */
#include "sound/audio_drivers.h"

#include "sound/fluid_log.h"
#include "sound/sound_library.h"

namespace tembrix {

std::vector<std::string> PlayingAudioDrivers() {
    std::vector<std::string> names;
    const Expected<const FluidSynthLibrary*> library = LoadFluidSynth();
    if (!library) return names;
    const FluidSynthLibrary& f = **library;
    QuietFluidLog();
    fluid_settings_t* settings = f.newSettings();
    if (!settings) return names;
    // Called once for each option. The lambda captures nothing, as a C callback must, so it
    // reaches the list through the data pointer.
    f.foreachOption(settings, "audio.driver", &names, [](void* data, const char*, const char* option) {
        if (std::string(option) != "file") static_cast<std::vector<std::string>*>(data)->emplace_back(option);
    });
    f.deleteSettings(settings);
    return names;
}

} // namespace tembrix
