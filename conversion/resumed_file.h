#pragma once

#include <vector>

#include "conversion/song_conversion.h"

namespace tembrix {

// Puts `converted` (a whole conversion held in memory) at the path of the
// resuming destination `wanted`, as Destination::resumes says: unchanged
// when the same bytes are there, refused or replaced when others are, and
// written under a temporary name otherwise; or, for a dry run, only says so.
ConversionResult PlaceResumed(Platform& platform, ConversionReport converted, const Destination& wanted,
                              const std::vector<FileIdentity>& guarded, StopToken stop);

} // namespace tembrix
