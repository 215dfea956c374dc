#include "sound/fluid_log.h"

#include <dlfcn.h>

#include <mutex>
#include <utility>

#include "sound/sound_library.h"

namespace tembrix {

namespace {

struct LogState {
    std::mutex mutex;
    bool installed = false;
    LogSink sink;
    std::string lastError;
};

LogState& State() {
    static LogState state;
    return state;
}

void OnFluidLog(int level, const char* message, void*) {
    LogState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    // Lower levels are graver: panics and errors are kept, warnings are not.
    if (level <= FLUID_ERR) state.lastError = message;
    // Runs under the lock, so a sink must not call TakeFluidError or make FluidSynth log: the
    // mutex is not recursive.
    if (state.sink) state.sink(message);
}

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its own complaints (a missing card, an unknown device) on
// stderr. libasound comes in with FluidSynth, privately, so its handler is
// looked up in the copy already loaded: without ALSA there is nothing to quiet.
void QuietAlsa(bool quiet) {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (alsa == nullptr) return;
    if (void* symbol = ::dlsym(alsa, "snd_lib_error_set_handler"))
        reinterpret_cast<SetHandler>(symbol)(quiet ? IgnoreAlsaError : nullptr);
    ::dlclose(alsa);
}

void SetSink(LogSink sink) {
    // Has to come first: its first run quiets ALSA, which would undo the choice made below.
    QuietFluidLog();
    LogState& state = State();
    const bool quiet = !sink;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.sink = std::move(sink);
    }
    QuietAlsa(quiet);
}

} // namespace

void QuietFluidLog() {
    Expected<const FluidSynthLibrary*> library = LoadFluidSynth();
    if (!library) return; // nothing that could log
    LogState& state = State();
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        if (std::exchange(state.installed, true)) return;
    }
    for (int level = 0; level < LAST_LOG_LEVEL; ++level) (*library)->setLogFunction(level, OnFluidLog, nullptr);
    QuietAlsa(true);
}

FluidLogRoute::FluidLogRoute(LogSink sink) {
    SetSink(std::move(sink));
}

FluidLogRoute::~FluidLogRoute() {
    SetSink(nullptr);
}

std::string TakeFluidError() {
    LogState& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    return std::exchange(state.lastError, {});
}

} // namespace tembrix
