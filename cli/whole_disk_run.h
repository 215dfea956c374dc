#pragma once

#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/song_row.h"

#include "engine/convert.h"

namespace tembrix {

// What `convert --all` was asked to do with each disk.
struct BatchOptions {
    bool force = false;   // replace files that differ from this conversion
    bool dryRun = false;  // say what would be done, write nothing
    bool measure = false; // each file's size and length, for a report
    MidiForm form{};      // the files' format and title
};

// What converting one disk into one folder came to.
struct DiskOutcome {
    std::vector<SongRow> rows; // one per song, or one for the disk when it was not read
    int status = kExitOk;      // kExitUnusable: the disk or the folder cannot be used; kExitFailed: a song failed
    bool interrupted = false;  // the interrupt stopped it; what it had not done is skipped
};

// Converts every song of the disk at `diskPath` into `folder` (made when
// missing, unless a dry run), one "NNN Name.mid" each, as a resuming
// destination: a file that already holds the song's bytes is unchanged,
// one that differs is kept unless `force`. Says what goes wrong on `context`.
DiskOutcome ConvertDiskInto(CliContext& context, const std::string& diskPath, const std::string& folder,
                            const BatchOptions& options);

} // namespace tembrix
