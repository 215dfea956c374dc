/*
 * Sorts the rows of a batch run into five counters and words them as one line. TallyOf passes its
 * rows to Count one at a time, and operator+= adds one tally to another.
 */
#include "cli/tally.h"

#include <fmt/format.h>

namespace tembrix {

void Tally::Count(const SongRow& row) {
    if (!row.slot) return;
    switch (row.status) {
    // Returning here keeps a damage text on such a row from adding a second count.
    case SongStatus::Failed: ++failed; return;
    case SongStatus::Skipped: ++skipped; return;
    case SongStatus::Unchanged:
    case SongStatus::Converted:
    case SongStatus::WouldConvert:
    case SongStatus::WouldReplace: break;
    }
    // Damage is tested before the status, so a damaged song that is also unchanged adds to
    // `damaged` alone.
    if (!row.damage.empty())
        ++damaged;
    else if (row.status == SongStatus::Unchanged)
        ++unchanged;
    else
        ++converted;
}

Tally& Tally::operator+=(const Tally& other) {
    converted += other.converted;
    unchanged += other.unchanged;
    damaged += other.damaged;
    failed += other.failed;
    skipped += other.skipped;
    return *this;
}

Tally TallyOf(const std::vector<SongRow>& rows) {
    Tally tally;
    for (const SongRow& row : rows) tally.Count(row);
    return tally;
}

std::string TallyText(const Tally& tally, bool dryRun) {
    return fmt::format("{} {}, {} unchanged, {} damaged, {} failed, {} skipped", tally.converted,
                       dryRun ? "to convert" : "converted", tally.unchanged, tally.damaged, tally.failed,
                       tally.skipped);
}

} // namespace tembrix
