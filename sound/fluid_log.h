#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tembrix {

using LogSink = std::function<void(std::string_view)>;

// FluidSynth (and the ALSA library under it) log through process-wide
// handlers that print on the terminal. Once QuietFluidLog has run, which
// everything here that makes FluidSynth objects does first, their lines go
// nowhere unless a FluidLogRoute is alive.
void QuietFluidLog();

// While it lives, FluidSynth's log lines (and ALSA's complaints, unfiltered)
// go to `sink`; an empty sink keeps them quiet. The audio thread may log at
// any time, so the sink must be safe to call from any thread.
class FluidLogRoute {
public:
    explicit FluidLogRoute(LogSink sink);
    ~FluidLogRoute();
    FluidLogRoute(const FluidLogRoute&) = delete;
    FluidLogRoute& operator=(const FluidLogRoute&) = delete;
};

// The last error FluidSynth logged since the previous call, for a message
// that says why something failed; empty when none.
std::string TakeFluidError();

} // namespace tembrix
