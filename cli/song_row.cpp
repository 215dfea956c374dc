/*
 * Gives each fate of a batch song the words shown for it; a value outside the enum reads as
 * "failed", as a failed song does.
 */
#include "cli/song_row.h"

namespace tembrix {

const char* StatusWord(SongStatus status) {
    switch (status) {
    case SongStatus::Converted: return "converted";
    case SongStatus::Unchanged: return "unchanged";
    case SongStatus::WouldConvert: return "would convert";
    case SongStatus::WouldReplace: return "would replace";
    case SongStatus::Kept: return "kept";
    case SongStatus::Failed: return "failed";
    case SongStatus::Skipped: return "skipped";
    }
    return "failed";
}

} // namespace tembrix
