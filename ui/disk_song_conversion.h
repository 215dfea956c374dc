#pragma once

#include <string>

#include "engine/platform.h"

namespace tembrix {

// Reads the song of `slotIndex` off the disk at `diskPath` (a folder, an
// image or a device) and converts it into `destinationPath`. Returns what the
// user must hear of, in one line: empty when the song converted cleanly or
// the user cancelled. A destination that is part of the disk is refused.
std::string ConvertSongOnDisk(StatusWindow& statusWindow, const std::string& diskPath, int slotIndex,
                              const std::string& destinationPath);

} // namespace tembrix
