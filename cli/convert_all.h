#pragma once

#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/whole_disk_run.h"

namespace tembrix {

// `convert DISK... --all -o DIR`.
struct ConvertAllOptions {
    std::vector<std::string> disks; // folders, images or devices, as named
    std::string folder;
    BatchOptions batch;
    unsigned jobs = 1;  // disks converted at once
    std::string report; // the report to write (.json or .csv); empty: none
};

// Converts every song of each disk: into `folder` for one disk, into a
// folder of its own inside it for each of several, which are converted on
// up to `jobs` threads. What each disk says comes in the order the disks
// were given, each followed by its summary line; a total ends the run over
// several. Returns the exit status.
int ConvertAll(CliContext& context, const ConvertAllOptions& options);

} // namespace tembrix
