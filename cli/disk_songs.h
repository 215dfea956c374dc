#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "conversion/opened_disk.h"
#include "conversion/song_conversion.h"

namespace tembrix {

// The songs of `disk`, ready to convert, with the disk's own warnings and
// damage to the directory file said as warnings. When it has none, the
// disk's own warnings are said all the same (a root directory that could not
// be read is why a directory file is not found) and its error is returned
// for the caller to say.
Expected<DiskConversion> DiskSongs(const CliContext& context, const OpenedDisk& disk);

// The songs of `disk`, ready to convert. When the disk has none, says
// "Cannot locate MRC format disk" with the disk's location and returns
// nothing. The disk's own warnings and damage to the directory file are
// passed on as warnings.
std::optional<DiskConversion> OpenDiskSongs(const CliContext& context, const OpenedDisk& disk);

// The same, for a caller that needs only the list.
std::optional<std::vector<SongSlot>> ReadDiskSongs(const CliContext& context, const OpenedDisk& disk);

// The slot that `choice` names: the decimal number of a used slot, else a
// song name matched exactly, then ignoring ASCII case. Nothing, with `error`
// saying why, when it names no song or more than one.
std::optional<SongSlot> ChooseSong(const std::vector<SongSlot>& slots, const std::string& choice, std::string& error);

// The song of `songs` that `choice` names; nothing, after saying why, when
// there is none.
std::optional<SongSlot> ChooseDiskSong(const CliContext& context, const DiskConversion& songs,
                                       const std::string& choice);

} // namespace tembrix
