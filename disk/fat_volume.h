#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disk/fat_boot_sector.h"
#include "disk/image_reader.h"
#include "engine/disk_warning.h"
#include "engine/expected.h"

namespace tembrix {

// Where in an image its FAT volume lies, and how it is laid out.
struct FatVolume {
    std::uint64_t offset = 0; // 0 unless it is a partition
    std::uint64_t bytes = 0;  // of the image, from `offset`, that it may use
    FatGeometry geometry;
    DiskWarnings warnings;
    std::string partition; // which one, for people: "partition 1 (type 0x06)"; empty for none
};

// Finds the volume: the image's own boot sector; else the first FAT12 or
// FAT16 partition of its partition table; else, when its boot sector cannot
// be read, the standard floppy that its size and media byte say it is.
// NotADiskImage, without a path, when none of them holds.
Expected<FatVolume> LocateVolume(ImageReader& image);

// Why a boot sector was not trusted, as the refusals of an image give it and
// its warning repeats it: "it is all zeros".
const char* BootSectorFaultText(BootSectorFault fault);

} // namespace tembrix
