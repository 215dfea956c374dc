#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tembrix {

// The file name a song gets when a whole disk is converted: "NNN Name.mid",
// the slot in three decimal digits and the song's name made safe on
// any desktop file system. The result is never empty, never a path, at most
// 255 bytes, and plain printable ASCII.
std::string SafeOutputName(int slotIndex, std::string_view songName);

// `names` with later repeats (compared ignoring ASCII case, as FAT and most
// desktop file systems do) renamed "Name (2).mid", "Name (3).mid", ...
std::vector<std::string> UniqueOutputNames(std::vector<std::string> names);

// The folder a disk's songs go to when several disks are converted at once,
// from the disk's name (its folder's, or its image's without the
// extension), made safe as song names are. Never empty, never hidden, never
// a device name that Windows reserves.
std::string SafeFolderName(std::string_view diskName);

// The same as UniqueOutputNames, for names without an extension: "Disk (2)".
std::vector<std::string> UniqueFolderNames(std::vector<std::string> names);

// Whether `path` ends in `extension` (".json"), whatever its ASCII case,
// after a name of at least one character.
bool HasExtension(std::string_view path, std::string_view extension);

} // namespace tembrix
