#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "cli/midi_summary.h"
#include "disk/directory_file.h"

namespace tembrix {

// What `info` tells of one song: the MIDI file its conversion writes, and
// where the song came from.
struct SongReport {
    std::string source;             // the song file, or the disk
    std::optional<UsedSlot> slot;   // the song's slot, for a song of a disk
    std::string file;               // and its song file, as the disk shows it
    MidiSummary midi;
    std::string damage;             // empty when none
};

void WriteSongReportText(std::ostream& out, const SongReport& report);
void WriteSongReportJson(std::ostream& out, const SongReport& report);

} // namespace tembrix
