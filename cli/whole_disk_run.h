#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cli/cli_context.h"
#include "cli/song_row.h"
#include "conversion/disk_batch.h"

namespace tembrix {

// What `convert --all` was asked to do with each disk.
struct BatchOptions {
    bool force = false;   // replace files that differ from this conversion
    bool dryRun = false;  // say what would be done, write nothing
    bool measure = false; // each file's size and length, for a report
    MidiForm form{};      // the files' format and title
};

// One disk of a run, and where its songs go.
struct DiskTarget {
    std::string path; // as named
    std::string folder;
    bool folderOfItsOwn = false; // made for this disk inside the run's folder
    // The files of the run's other disks, by their paths, kept from harm too.
    std::vector<std::pair<std::string, std::vector<FileIdentity>>> otherDisks{};
};

// What converting one disk into one folder came to.
struct DiskOutcome {
    std::vector<SongRow> rows; // one per song, or one for the disk when it was not read
    BatchTally tally;
    int status =
        kExitOk; // kExitUnusable: the disk or the folder cannot be used; kExitFailed: a song failed or was kept
    bool interrupted = false; // the interrupt stopped it; what it had not done is skipped
};

// Converts every song of the disk into its folder (made when missing,
// unless a dry run), one "NNN Name.mid" each, as the disk batch does. Says
// what goes wrong on `context`.
DiskOutcome ConvertDiskInto(CliContext& context, const DiskTarget& disk, const BatchOptions& options);

} // namespace tembrix
