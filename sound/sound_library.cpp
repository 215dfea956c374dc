/*
 * Opens FluidSynth and libsndfile with the dynamic loader and hands out tables of their functions.
 * LoadFluidSynth and LoadSndfile each give LoadOnce a list of functions to bind; the first call
 * for a soname opens the library, looks the functions up and stores the outcome under a mutex, and
 * later calls get that stored table or error. CheckSoundLibraries goes the same way, so a passed
 * check leaves the tables ready for whoever loads the same names next.
 */
#include "sound/sound_library.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

namespace tembrix {

namespace {

// Never closed: FluidSynth's audio threads and log handlers may outlive any
// one caller, and the process ends soon after the sound anyway.
class OpenLibrary {
public:
    // RTLD_NOW resolves the library's own symbols here, so an unmet dependency fails the open and
    // not a later call while a song plays.
    explicit OpenLibrary(const char* soname) : soname_(soname) {
        handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) failure_ = LoaderError();
    }

    bool Opened() const { return handle_ != nullptr && failure_.empty(); }

    // Does nothing once a lookup has failed, so failure_ keeps the loader's words on the first
    // function not found. That one failure also makes Opened() false for the whole library.
    template <typename Function>
    void Find(Function& function, const char* name) {
        if (!Opened()) return;
        ::dlerror();
        void* symbol = ::dlsym(handle_, name);
        if (symbol == nullptr) failure_ = LoaderError();
        function = reinterpret_cast<Function>(symbol);
    }

    Unexpected Missing() const { return Fail({ErrorKind::SoundLibraryMissing, soname_, 0, failure_}); }

private:
    // dlerror returns null when a symbol was found but its address is null; the fallback text
    // keeps failure_ from being empty, so Opened() still turns false.
    static std::string LoaderError() {
        const char* text = ::dlerror();
        return text ? text : "it could not be loaded";
    }

    std::string soname_;
    void* handle_ = nullptr;
    std::string failure_;
};

template <typename Library>
struct Loaded {
    Library functions{};
    bool ok = false;
    Error error;
};

template <typename Library, typename Bind>
Expected<const Library*> LoadOnce(const char* soname, Bind bind) {
    static std::mutex mutex;
    static std::map<std::string, Loaded<Library>> loaded;
    const std::lock_guard<std::mutex> lock(mutex);
    // A failure is stored too: a library installed after the first try is not seen until the
    // process restarts.
    auto [place, fresh] = loaded.try_emplace(soname);
    Loaded<Library>& entry = place->second;
    if (fresh) {
        OpenLibrary library(soname);
        bind(library, entry.functions);
        entry.ok = library.Opened();
        if (!entry.ok) entry.error = library.Missing().error;
    }
    if (!entry.ok) return Fail(entry.error);
    // Points into the map, whose nodes stay put as other sonames are added, and none is erased.
    return &entry.functions;
}

} // namespace

Expected<const FluidSynthLibrary*> LoadFluidSynth(const char* soname) {
    return LoadOnce<FluidSynthLibrary>(soname, [](OpenLibrary& library, FluidSynthLibrary& f) {
        library.Find(f.newSettings, "new_fluid_settings");
        library.Find(f.deleteSettings, "delete_fluid_settings");
        library.Find(f.setStr, "fluid_settings_setstr");
        library.Find(f.setInt, "fluid_settings_setint");
        library.Find(f.setNum, "fluid_settings_setnum");
        library.Find(f.dupStr, "fluid_settings_dupstr");
        library.Find(f.foreachOption, "fluid_settings_foreach_option");
        library.Find(f.free, "fluid_free");
        library.Find(f.newSynth, "new_fluid_synth");
        library.Find(f.deleteSynth, "delete_fluid_synth");
        library.Find(f.sfload, "fluid_synth_sfload");
        library.Find(f.writeFloat, "fluid_synth_write_float");
        library.Find(f.newPlayer, "new_fluid_player");
        library.Find(f.deletePlayer, "delete_fluid_player");
        library.Find(f.playerAddMem, "fluid_player_add_mem");
        library.Find(f.playerPlay, "fluid_player_play");
        library.Find(f.playerStatus, "fluid_player_get_status");
        library.Find(f.playerTotalTicks, "fluid_player_get_total_ticks");
        library.Find(f.playerCurrentTick, "fluid_player_get_current_tick");
        library.Find(f.newAudioDriver, "new_fluid_audio_driver2");
        library.Find(f.deleteAudioDriver, "delete_fluid_audio_driver");
        library.Find(f.setLogFunction, "fluid_set_log_function");
        library.Find(f.isSoundFont, "fluid_is_soundfont");
    });
}

Expected<const SndfileLibrary*> LoadSndfile(const char* soname) {
    return LoadOnce<SndfileLibrary>(soname, [](OpenLibrary& library, SndfileLibrary& f) {
        library.Find(f.openVirtual, "sf_open_virtual");
        library.Find(f.strerror, "sf_strerror");
        library.Find(f.writefShort, "sf_writef_short");
        library.Find(f.close, "sf_close");
    });
}

Expected<void> CheckSoundLibraries(const SoundLibraries& names, bool audioFiles) {
    if (auto synth = LoadFluidSynth(names.fluidSynth); !synth) return Fail(synth.error());
    if (!audioFiles) return {};
    if (auto files = LoadSndfile(names.sndfile); !files) return Fail(files.error());
    return {};
}

} // namespace tembrix
