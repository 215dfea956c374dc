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
    Differs, // a regular file of other bytes
    Other,   // anything else: a link not followed, a folder, a device, what cannot be read or is `guarded`
};

// Links are followed only when `followLinks`, as the destination's policy reads the name.
ExistingFile CompareExisting(Platform& platform, const std::string& path, std::span<const std::uint8_t> bytes,
                             bool followLinks, const std::vector<FileIdentity>& guarded);

} // namespace tembrix
