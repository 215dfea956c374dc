#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disk/image_reader.h"
#include "engine/expected.h"

namespace tembrix {

// Where a KryoFlux stream file's track lies, from its name "nameNN.S.raw".
struct StreamFileName {
    std::string set; // "name": the files of one disk share it
    std::uint8_t cylinder = 0;
    std::uint8_t head = 0;
};

// The place `fileName` (no folder) names; nullopt when it is no stream file's name.
std::optional<StreamFileName> ParseStreamFileName(std::string_view fileName);

// One stream file of a set, read when its track is decoded.
struct StreamFile {
    std::uint8_t cylinder = 0;
    std::uint8_t head = 0;
    // Its bytes; nullopt when it cannot be read, so that its sectors are missing.
    std::function<std::optional<std::vector<std::uint8_t>>()> read;
};

// The sectors a set of stream files holds, one file a track. A file that
// cannot be read or breaks off loses only its own track. DiskUnreadable,
// without a path, when no track holds a sector.
Expected<std::unique_ptr<ImageReader>> OpenKryoFluxSet(std::vector<StreamFile> files);

} // namespace tembrix
