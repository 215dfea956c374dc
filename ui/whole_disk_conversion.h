#pragma once

#include <string>
#include <vector>

#include "conversion/disk_batch.h"
#include "telling.h"

namespace tembrix {

class StatusDialog;

// What converting every song of a disk into a folder came to. Songs go by
// their file names in the folder; what needs more words gets a sentence.
struct WholeDiskOutcome {
    std::string unusable;               // why the disk or the folder could not be used; then nothing else is set
    std::vector<std::string> converted; // written
    std::vector<std::string> unchanged; // held these very bytes already
    std::vector<std::string> damaged;   // converted as far as they go: what was damaged, and where it went
    std::vector<std::string> kept;      // hold other bytes than this conversion's, left as they were
    std::vector<std::string> failed;    // why each was not written
    std::vector<std::string> skipped;   // Cancel came first: the song it stopped and those after it
    std::vector<std::string> warnings;  // the disk's, and what a file's form could not keep
    BatchTally tally;
};

// Converts every song of the disk at `diskPath` into `folder` (made when
// missing) under the names and rules of the command line's `convert --all`:
// a file that already holds a song's bytes is left as it is, one that
// differs is kept. Shows each song on `status` as it begins. `stop` (the
// dialog's Cancel) stops the song being converted, which leaves nothing
// under its name, and the run with it. The disk's files are flushed
// together, as the command line's are.
WholeDiskOutcome ConvertWholeDisk(Platform& platform, StatusDialog& status, StopToken stop, const std::string& diskPath,
                                  const std::string& folder, const MidiForm& form);

// Nothing when every song converted cleanly or was unchanged; otherwise
// (Cancel included) what became of each song, in `folder`.
Telling TellWholeDisk(const WholeDiskOutcome& outcome, const std::string& folder);

} // namespace tembrix
