#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "conversion/destination_file.h"

namespace tembrix {

// What a name already holds, against the bytes a conversion would put there.
enum class ExistingFile {
    None,    // nothing by that name
    Same,    // a regular file of exactly these bytes
    Differs, // a complete MIDI file of other bytes
    // A regular file of other bytes that is not a complete MIDI file (empty,
    // or its chunk lengths do not add up to its size): under a name of ours,
    // what a run cut short by a crash or a power cut left.
    Incomplete,
    Other, // anything else: a link not followed, a folder, a device, what cannot be read or is `guarded`
};

// Whether `bytes` are a MIDI header chunk and whole chunks after it, to the last byte.
bool IsCompleteMidiFile(std::span<const std::uint8_t> bytes);

// Links are followed only when `followLinks`, as the destination's policy reads the name.
ExistingFile CompareExisting(Platform& platform, const std::string& path, std::span<const std::uint8_t> bytes,
                             bool followLinks, const std::vector<FileIdentity>& guarded);
// `name` in a folder held open, never through a link.
ExistingFile CompareExisting(OpenFolder& folder, const std::string& name, std::span<const std::uint8_t> bytes,
                             const std::vector<FileIdentity>& guarded);

} // namespace tembrix
