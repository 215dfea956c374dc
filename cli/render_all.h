#pragma once

#include <string>

#include "cli/cli_context.h"
#include "disk/disk_source.h"
#include "sound/audio_file.h"

namespace tembrix {

// Renders every song of `disk` into `folder`, each named as `convert --all`
// names its MIDI file but for the extension. Existing files are kept unless
// `force`. Returns the exit status.
int RenderWholeDisk(CliContext& context, DiskSource& disk, const std::string& folder, AudioFormat format, bool force,
                    const std::string& soundFont);

} // namespace tembrix
