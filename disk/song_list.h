#pragma once

#include <string>
#include <string_view>

namespace tembrix {

inline constexpr std::string_view kMissingDiskMessage = "Cannot locate MRC format disk";

// The name of a slot's song file, "tnb0000a.sng", as it is looked up on a disk.
std::string SongFileName(int slotIndex);

} // namespace tembrix
