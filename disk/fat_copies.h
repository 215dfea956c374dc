#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disk/fat_boot_sector.h"
#include "disk/image_reader.h"
#include "engine/disk_warning.h"
#include "engine/expected.h"

namespace tembrix {

// The FAT as the disk's first two copies give it: each sector from the first,
// unless the first cannot be read there and the second can. Further copies
// are left alone: floppies have two.
struct MergedFat {
    std::vector<std::uint8_t> bytes; // the part that the clusters use
    std::vector<bool> lost;          // one a sector: no copy could give it
    DiskWarnings warnings;           // what was wrong
};

// FileSystemUnreadable when the image ends inside the first copy.
Expected<MergedFat> ReadFatCopies(ImageReader& image, const FatGeometry& geometry);

} // namespace tembrix
