#pragma once

#include "cli/cli_context.h"
#include "conversion/opened_disk.h"

namespace tembrix {

// `tembrix info DISK`: one line per song of the disk, as its MIDI file will
// be: slot, name, length in bars and seconds, base tempo, the tracks that
// play, damage. A table on a terminal, tab-separated otherwise, or JSON.
// Returns the exit status.
int InfoOfDisk(const CliContext& context, const OpenedDisk& disk, bool json);

} // namespace tembrix
