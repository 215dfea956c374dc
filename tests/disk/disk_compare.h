#pragma once

#include <string>
#include <utility>
#include <vector>

#include "disk/disk_source.h"

namespace tembrix {

using SongItem = std::pair<std::string, int>; // name, slotIndex

// The songs of `disk`'s directory file, recording a failure when it has none.
std::vector<SongItem> ListSongs(DiskSource& disk);

// The bytes of `name` on `disk`, recording a failure when it cannot be read
// soundly.
std::vector<std::uint8_t> ReadSound(DiskSource& disk, const std::string& name);

// Converts `bytes` in memory and the host file `songPath` directly, into two
// files under `folder`, and records a failure unless both complete and are
// byte-identical.
void ExpectSameMidi(const std::vector<std::uint8_t>& bytes, const std::string& songPath, const std::string& folder);

} // namespace tembrix
