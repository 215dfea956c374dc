#pragma once

#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "conversion/song_conversion.h"

namespace tembrix {

// Writes the piano roll of the song `converted` (from `input`) as a PNG at
// `path`, kept off the `guarded` files; says why when it cannot. Returns
// the exit status.
int WritePianoRollPng(const CliContext& context, const std::string& path, const ConversionReport& converted,
                      const std::string& input, const std::vector<FileIdentity>& guarded);

} // namespace tembrix
