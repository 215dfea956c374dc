#pragma once

#include <string>
#include <vector>

#include "disk/kryoflux_set.h"
#include "engine/platform_interface.h"

namespace tembrix {

// The stream files of the set that the file at `path` belongs to: those
// beside it whose names differ only in cylinder and head. Empty when its
// name is no stream file's.
std::vector<StreamFile> StreamFilesBeside(Platform& platform, const std::string& path);

// The stream files of the first set (by name) in `folder`, when it holds
// one whose first file reads as a KryoFlux stream and no sequencer
// directory file of its own; else empty.
std::vector<StreamFile> StreamFilesIn(Platform& platform, const std::string& folder);

} // namespace tembrix
