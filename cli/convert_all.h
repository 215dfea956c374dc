#pragma once

#include <string>

#include "cli/cli_context.h"
#include "disk/disk_source.h"

namespace tembrix {

// Converts every song of `disk` into the folder `folder` (created when
// missing), one "NNN Name.mid" each; returns the exit status. Existing files
// stay unless `force`; links are never followed.
int ConvertWholeDisk(CliContext& context, DiskSource& disk, const std::string& folder, bool force);

} // namespace tembrix
