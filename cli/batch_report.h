#pragma once

#include <string>
#include <vector>

#include "cli/song_row.h"
#include "engine/expected.h"
#include "engine/stop_token.h"

namespace tembrix {

// Whether `path` names a report we can write: it ends in .json or .csv.
bool IsReportPath(const std::string& path);

// Whether the report could be written at `path` once the songs are
// converted: the refusals of writing it, and a folder for it that takes files.
// A report inside `madeFolder`, the folder the run itself makes (empty when it
// makes none), may name that folder before it is there.
Expected<void> CheckBatchReport(const std::string& path, const std::vector<std::string>& disks,
                                const std::string& madeFolder);

// Writes one row per song to `path`: JSON when it ends in .json, CSV with a
// header row when it ends in .csv. The file is put in place only when whole,
// and never over one of `disks`.
Expected<void> WriteBatchReport(const std::string& path, const std::vector<SongRow>& rows,
                                const std::vector<std::string>& disks, StopToken stop);

} // namespace tembrix
