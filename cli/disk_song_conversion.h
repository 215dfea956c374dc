#pragma once

#include <optional>
#include <string>

#include "disk/disk_source.h"
#include "engine/convert.h"
#include "engine/platform.h"

namespace tembrix {

// A song read off a disk that the engine would refuse, as the engine would
// say it: checked before any destination is opened, so nothing is touched.
std::optional<ConvertResult> RefusedSong(const DiskFile& song);

// Converts `song` into `fd` (taken over and closed) straight from memory.
ConvertResult ConvertDiskSong(StatusWindow& statusWindow, const DiskFile& song, int fd);

// The damage the disk and the conversion found, for people; empty when none.
std::string DamageOf(const DiskFile& song, const ConvertResult& result);

} // namespace tembrix
