#pragma once

#include <string>

#include "cli/cli_context.h"
#include "disk/disk_source.h"
#include "engine/convert.h"

namespace tembrix {

// Converts every song of `disk` into the folder `folder` (created when
// missing), one "NN Name.mid" each; returns the exit status. Existing files
// stay unless `force`; links are never followed. Each file is in `form`.
int ConvertWholeDisk(CliContext& context, DiskSource& disk, const std::string& folder, bool force,
                     const MidiForm& form);

} // namespace tembrix
