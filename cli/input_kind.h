#pragma once

#include <string>

namespace tembrix {

// What a path given on the command line holds.
enum class InputKind {
    SongFile,  // a single song file (or something that is not there at all)
    Disk,      // a folder or a device: a whole sequencer disk
};

InputKind ClassifyInput(const std::string& path);

} // namespace tembrix
