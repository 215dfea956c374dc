#pragma once

#include <string>

namespace tembrix {

// Makes the folder that `--all` writes into, when missing (not in a dry
// run, which makes nothing), and finds out whether files can be made in
// it, before the first song: one error for the folder, not one a song.
// The error, or nothing when the folder can be used.
std::string OutputFolderProblem(const std::string& folder, bool dryRun);

} // namespace tembrix
