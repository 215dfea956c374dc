#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "cli/midi_summary.h"
#include "conversion/song_conversion.h"

namespace tembrix {

// What `info` tells of one song: the MIDI file its conversion writes, and
// where the song came from.
struct SongReport {
    std::string source;           // the song file, or the disk
    std::optional<SongSlot> slot; // the song's slot, for a song of a disk
    std::string file;             // and its song file, as the disk shows it
    std::string form;             // the form of that disk: "folder", "raw image", "HFE v1", ...
    MidiSummary midi;
    std::string damage; // empty when none
};

// Quarter notes a minute.
double Bpm(std::uint32_t microsecondsPerQuarter);
// The tempo at the start, in microseconds a quarter note.
std::uint32_t BaseTempo(const MidiSummary& midi);

// The "base_tempo" and "length" objects of `info --json`.
nlohmann::ordered_json BaseTempoJson(const MidiSummary& midi);
nlohmann::ordered_json LengthJson(const MidiSummary& midi);

void WriteSongReportText(std::ostream& out, const SongReport& report);
void WriteSongReportJson(std::ostream& out, const SongReport& report);

} // namespace tembrix
