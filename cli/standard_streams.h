#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_context.h"
#include "conversion/song_conversion.h"

namespace tembrix {

// "-" for a song file is standard input; for -o, standard output.
inline constexpr std::string_view kStandardStream = "-";
inline constexpr std::string_view kStandardInput = "standard input";
inline constexpr std::string_view kStandardOutput = "standard output";

inline bool IsStandardStream(const std::string& path) {
    return path == kStandardStream;
}

// Converts the song file `path` names, "-" being the song on standard
// input (refused when that is a terminal, which would only wait).
ConversionResult ConvertGivenSongFile(const CliContext& context, const std::string& path,
                                      const Destination& destination);

// The song file itself, which nothing made of it may be written over.
std::vector<FileIdentity> GivenSongFileIdentity(const CliContext& context, const std::string& path);

} // namespace tembrix
