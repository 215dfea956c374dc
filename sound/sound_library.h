#pragma once

#include <fluidsynth.h>
#include <sndfile.h>

#include "engine/expected.h"
#include "sound/sound_libraries.h"

namespace tembrix {

// What we call of FluidSynth, with the header's own signatures.
struct FluidSynthLibrary {
    decltype(&::new_fluid_settings) newSettings;
    decltype(&::delete_fluid_settings) deleteSettings;
    decltype(&::fluid_settings_setstr) setStr;
    decltype(&::fluid_settings_setint) setInt;
    decltype(&::fluid_settings_setnum) setNum;
    decltype(&::fluid_settings_dupstr) dupStr;
    decltype(&::fluid_settings_foreach_option) foreachOption;
    decltype(&::fluid_free) free;
    decltype(&::new_fluid_synth) newSynth;
    decltype(&::delete_fluid_synth) deleteSynth;
    decltype(&::fluid_synth_sfload) sfload;
    decltype(&::fluid_synth_write_float) writeFloat;
    decltype(&::new_fluid_player) newPlayer;
    decltype(&::delete_fluid_player) deletePlayer;
    decltype(&::fluid_player_add_mem) playerAddMem;
    decltype(&::fluid_player_play) playerPlay;
    decltype(&::fluid_player_get_status) playerStatus;
    decltype(&::fluid_player_get_total_ticks) playerTotalTicks;
    decltype(&::fluid_player_get_current_tick) playerCurrentTick;
    decltype(&::new_fluid_audio_driver2) newAudioDriver;
    decltype(&::delete_fluid_audio_driver) deleteAudioDriver;
    decltype(&::fluid_set_log_function) setLogFunction;
    decltype(&::fluid_is_soundfont) isSoundFont;
};

// What we call of libsndfile.
struct SndfileLibrary {
    decltype(&::sf_open_virtual) openVirtual;
    decltype(&::sf_strerror) strerror;
    decltype(&::sf_writef_short) writefShort;
    decltype(&::sf_close) close;
};

// The library `soname`, opened and its functions looked up, once per name
// for the life of the process. SoundLibraryMissing, naming it and what the
// dynamic loader said, when it is not installed or lacks a function.
Expected<const FluidSynthLibrary*> LoadFluidSynth(const char* soname = SoundLibraries{}.fluidSynth);
Expected<const SndfileLibrary*> LoadSndfile(const char* soname = SoundLibraries{}.sndfile);

} // namespace tembrix
