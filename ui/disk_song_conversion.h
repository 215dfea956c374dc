#pragma once

#include <string>

#include "conversion/song_conversion.h"

namespace tembrix {

// What converting one song of the drive's disk came to: the conversion's
// report, or why it could not run.
struct DiskSongConversion {
    std::string problem;     // in one line, for the user; empty when the conversion ran
    ConversionReport report; // what it did, when it ran
};

// Converts the song in `slotIndex` of the disk at `diskPath` (empty: the
// drive has no disk) to `destination`: a file, or memory for a look at
// what the file would hold.
DiskSongConversion ConvertDiskSong(ProgressObserver& progress, StopToken stop, const std::string& diskPath,
                                   int slotIndex, const Destination& destination);

} // namespace tembrix
