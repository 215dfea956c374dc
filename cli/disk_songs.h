#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/output_file.h"
#include "disk/directory_file.h"
#include "disk/disk_source.h"

namespace tembrix {

// The used slots of `disk`'s directory file. When the disk has none, says
// "Cannot locate MRC format disk" with the disk's location and returns
// nothing. The disk's own warnings and damage to the directory file are
// passed on as warnings.
std::optional<std::vector<UsedSlot>> ReadDiskSongs(const CliContext& context, DiskSource& disk);

// The slot that `choice` names: the decimal number of a used slot, else a
// song name matched exactly, then ignoring ASCII case. Nothing, with `error`
// saying why, when it names no song or more than one.
std::optional<UsedSlot> ChooseSong(const std::vector<UsedSlot>& slots, const std::string& choice, std::string& error);

// One song of a disk, chosen on the command line and read whole.
struct ChosenSong {
    UsedSlot slot;
    DiskFile file;
    std::string name;  // "DISK slot 3 "Waltz" (tnb00003.sng)", for messages
};

// The song that `choice` names on `disk`, read; nothing, after saying why,
// with `exitCode` set, when there is none or it cannot be read.
std::optional<ChosenSong> ReadChosenSong(const CliContext& context, DiskSource& disk, const std::string& choice,
                                         int& exitCode);

// What must never be written over: the image or device itself and, for a
// folder, its directory file and the files of `slots`.
std::vector<FileIdentity> DiskFileIdentities(DiskSource& disk, const std::vector<UsedSlot>& slots);

// "slot 3 "Waltz" (tnb00003.sng)": how messages name a song of a disk.
std::string DescribeSlot(const UsedSlot& slot);

} // namespace tembrix
