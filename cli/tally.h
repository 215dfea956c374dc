#pragma once

#include <string>
#include <vector>

#include "cli/song_row.h"

namespace tembrix {

// The songs of a batch run by what became of them; each song counts once.
// Damaged songs are those converted (or unchanged) as far as they go.
struct Tally {
    int converted = 0; // in a dry run: would be converted
    int unchanged = 0;
    int damaged = 0;
    int failed = 0;
    int skipped = 0;

    // Rows without a slot stand for a whole disk and count no song.
    void Count(const SongRow& row);
    Tally& operator+=(const Tally& other);
};

Tally TallyOf(const std::vector<SongRow>& rows);

// "3 converted, 0 unchanged, 1 damaged, 0 failed, 0 skipped" ("3 to convert" in a dry run).
std::string TallyText(const Tally& tally, bool dryRun);

} // namespace tembrix
