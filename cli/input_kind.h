#pragma once

#include <optional>
#include <string>

#include "conversion/opened_disk.h"
#include "engine/error.h"

namespace tembrix {

// What a path given on the command line holds.
enum class InputKind {
    SongFile, // a single song file (or something that is not there at all)
    Disk,     // a folder, a disk image or a device: a whole sequencer disk
};

struct Input {
    InputKind kind = InputKind::SongFile;
    std::optional<OpenedDisk> disk; // set for a disk that opened
    Error error;                    // why a disk did not open
};

// A folder or a block device is a disk, and so is a regular file that holds a
// FAT volume in any image form, or starts like an HFE, IMD, TD0, gzip or zip
// file; any other file is taken for a song file, and so is "-", standard
// input. `wantsDisk`
// (--song or --all) makes a regular file that does not open as a disk a disk
// that failed to open, so its error is the image's, not the song reader's.
Input OpenInput(const std::string& path, bool wantsDisk);

} // namespace tembrix
