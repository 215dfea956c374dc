#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "conversion/song_conversion.h"

namespace tembrix {

// A song named on the command line, converted in memory exactly as
// `convert` would write it.
struct SongInMemory {
    ConversionReport report;
    // The song file, or the disk's files: nothing made from the song may
    // be written over them.
    std::vector<FileIdentity> guarded;
    std::string input;
};

// The song file `input`, or the song `song` names on the disk `input`.
// Nothing, after saying why, with `status` set to the exit status.
std::optional<SongInMemory> ConvertNamedSong(CliContext& context, const std::string& input,
                                             const std::optional<std::string>& song, int& status);

// `error`, from writing something made of the song `songName` read from
// `input`, as a conversion says it: a guarded destination is refused as
// part of the disk or as the song file itself.
Error AsWriteOfSong(Error error, const std::string& songName, const std::string& input);

} // namespace tembrix
