#pragma once

namespace tembrix {

// What the file is to be beyond what every conversion writes first: format
// 1, "Setup" and "Track 1" to "Track 8".
struct MidiForm {
    bool formatZero = false; // one track holding every event, for players that read nothing else
    bool songTitle = false;  // the first track named after the song rather than "Setup"
};

} // namespace tembrix
