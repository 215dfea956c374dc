#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "conversion/song_conversion.h"

namespace tembrix {

// What putting a file made in memory in place came to.
struct Placement {
    FileOutcome outcome = FileOutcome::Written;
    // What was there was not a complete MIDI file (what a crash or a power
    // cut leaves of an earlier run): it was replaced, whatever the policy.
    bool replacedIncomplete = false;
};

// Puts `bytes` (a whole file made in memory) at `path`, a name of ours in a
// folder that an earlier run may have filled: unchanged when the same bytes
// are there, refused (DestinationDiffers) under CreateNew or replaced when
// others are, written under a temporary name otherwise, and held in `batch`
// (Held) when one is given; or, for a dry run, only says which it would be.
Expected<Placement> PlaceResumedFile(Platform& platform, const std::string& path, std::span<const std::uint8_t> bytes,
                                     DestinationPolicy policy, bool dryRun, const std::vector<FileIdentity>& guarded,
                                     StopToken stop, CommitBatch* batch = nullptr);
// The same for `name` in a folder held open, reached through it alone;
// `policy` is CreateNew or ReplaceNoLinks.
Expected<Placement> PlaceResumedFileIn(const std::shared_ptr<OpenFolder>& folder, const std::string& name,
                                       std::span<const std::uint8_t> bytes, DestinationPolicy policy, bool dryRun,
                                       const std::vector<FileIdentity>& guarded, StopToken stop,
                                       CommitBatch* batch = nullptr);

// The same for `converted` (a whole conversion held in memory) at the path
// of the resuming destination `wanted`.
ConversionResult PlaceResumed(Platform& platform, ConversionReport converted, const Destination& wanted,
                              const std::vector<FileIdentity>& guarded, StopToken stop);

} // namespace tembrix
