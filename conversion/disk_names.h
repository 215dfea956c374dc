#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "conversion/song_conversion.h"
#include "engine/platform_interface.h"

namespace tembrix {

// The sequencer's own name of the song file in `slotIndex`: "tnb00003.sng".
std::string SongFileNameOf(int slotIndex);

// Whether a directory file has a slot of that number, used or not.
bool IsSongSlot(int number);

// The songs of `songs` named `name` exactly, else ignoring ASCII case: a
// name off a disk is plain ASCII, whatever the host's locale.
std::vector<SongSlot> SongsNamed(const std::vector<SongSlot>& songs, std::string_view name);

// A song's name as SongsNamed compares it, for finding the nearest of several.
std::string FoldedSongName(std::string_view name);

// What a file that is not a disk is, when it is one of a disk's own files.
enum class DiskFileRole {
    None,
    DirectoryFile, // named as the directory file is, in any case
    SongFile,      // named as a song file is, and its first bytes could be one
};

DiskFileRole RoleOfDiskFile(Platform& platform, const std::string& path);

// Whether the file at `path` starts as a disk image in a form other than a
// raw one does (HFE, SCP, a KryoFlux stream, IMD, TD0, gzip or zip), so that
// it is a disk even when it is too damaged to open.
bool LooksLikeDiskImage(Platform& platform, const std::string& path);

} // namespace tembrix
