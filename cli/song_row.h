#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "conversion/disk_batch.h"

namespace tembrix {

// What became of one song of a batch run.
enum class SongStatus {
    Converted,    // written
    Unchanged,    // its file held these very bytes already
    WouldConvert, // a dry run: would be written
    WouldReplace, // a dry run: would be written over a file that differs
    Kept,         // its file holds other bytes, left as it was; `error` says so
    Failed,       // not written; `error` says why
    Skipped,      // not reached, or stopped part way: the run was interrupted
};

// "converted", "unchanged", "would convert", ...: how summaries and reports name it.
const char* StatusWord(SongStatus status);

// One song of a batch run, as the summary counts it and the report lists it.
// A disk that could not be read, or was not started, has one row without a slot.
struct SongRow {
    std::string disk; // as named on the command line
    std::string form; // as the disk names it: "folder", "HFE v1", ...; empty when it did not open
    std::optional<SongSlot> slot;
    std::string output; // the MIDI file, written or meant
    SongStatus status = SongStatus::Skipped;
    std::string damage;                // empty when none
    std::string error;                 // why it failed; empty otherwise
    std::optional<std::uint64_t> size; // the MIDI file's bytes
    std::optional<double> seconds;     // how long it plays
    std::string recovered{};           // sectors got back by merging revolutions; empty when none
};

} // namespace tembrix
