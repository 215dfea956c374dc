#pragma once

#include "cli/cli_context.h"
#include "conversion/opened_disk.h"

namespace tembrix {

// `tembrix info DISK --sectors`: how each sector of a track-based image was
// read, a line a track and a mark a sector, or each sector in JSON. Returns
// the exit status: kExitUnusable for a disk that keeps no such record.
int InfoOfSectors(const CliContext& context, const OpenedDisk& disk, bool json);

} // namespace tembrix
