#pragma once

#include <string>
#include <vector>

#include "conversion/destination_file.h"
#include "engine/expected.h"
#include "sound/raster_image.h"

namespace tembrix {

// Writes `image` as a PNG file at `path` (replaced if it exists), under a
// temporary name first, as every destination of ours. `guarded` are the
// files it must not be: the song's own.
Expected<void> WritePngFile(Platform& platform, const std::string& path, const RasterImage& image,
                            const std::vector<FileIdentity>& guarded);

} // namespace tembrix
