#pragma once

#include <optional>
#include <string>

#include "cli/cli_context.h"
#include "cli/song_in_memory.h"
#include "engine/error.h"
#include "sound/fluid_log.h"

namespace tembrix {

// How the tool says an error of playing or rendering: as Describe does,
// with a hint where the command line can mend it.
std::string SoundMessage(const Error& error);

// Where FluidSynth's log lines go: with --verbose, to the messages, else
// nowhere.
LogSink FluidLogFor(const CliContext& context);

// Whether the libraries that make sound (and write audio files, with
// `audioFiles`) can be opened; false after saying which is missing.
bool SoundLibrariesOpen(const CliContext& context, bool audioFiles);

// The sound font to use (`chosen` when given); empty, after saying why,
// when there is none.
std::string ChooseSoundFont(const CliContext& context, const std::string& chosen);

// A song to hear, converted in memory, and the sound font to hear it with.
struct SongToHear {
    SongInMemory song;
    std::string soundFont;
};

// The song that `input` (with `song` for a disk) names, ready to play with
// `chosenFont` or the default; nothing, after saying why, with `status` set.
std::optional<SongToHear> PrepareToHear(CliContext& context, const std::string& input,
                                        const std::optional<std::string>& song, const std::string& chosenFont,
                                        int& status);

} // namespace tembrix
