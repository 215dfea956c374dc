#pragma once

#include <string>

#include "cli/cli_context.h"
#include "sound/audio_file.h"

namespace tembrix {

// Renders every song of the disk at `diskPath` into `folder`, each named as
// `convert --all` names its MIDI file but for the extension. Resumes as
// `convert --all` does: a file with the same bytes is unchanged, one that
// differs is kept unless `force`. Returns the exit status.
int RenderWholeDisk(CliContext& context, const std::string& diskPath, const std::string& folder, AudioFormat format,
                    bool force, const std::string& soundFont);

} // namespace tembrix
