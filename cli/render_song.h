#pragma once

#include <string>

#include "cli/cli_context.h"
#include "cli/song_in_memory.h"
#include "conversion/destination_file.h"
#include "sound/audio_file.h"

namespace tembrix {

// One song rendered into `path` and said as a conversion is: its damage
// as a warning, a failure as an error. Returns the exit status.
int RenderSong(const CliContext& context, const SongInMemory& song, const std::string& soundFont,
               const std::string& path, AudioFormat format, DestinationPolicy policy);

} // namespace tembrix
