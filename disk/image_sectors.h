#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "disk/image_reader.h"
#include "engine/expected.h"

namespace tembrix {

// How a sector came off an image.
enum class SectorState {
    Sound,
    Damaged, // delivered, but the image records it as read wrong
    Marked,  // the imager's bad-sector text stands in for it
    Failed,  // the image could not deliver it
};

// How the sector at `offset`, read soundly as `sector`, came off the image.
SectorState StateOf(ImageReader& image, std::uint64_t offset, std::span<const std::uint8_t> sector);

// Reads the sector at `offset` into `out`; a failed sector reads as zeros.
SectorState ReadSector(ImageReader& image, std::uint64_t offset, std::span<std::uint8_t> out);

// A region of the image, read in sectors.
struct SectorRegion {
    std::vector<std::uint8_t> bytes; // a failed sector reads as zeros
    std::vector<SectorState> states; // one a sector; the last sector may be partial
};

// Reads `bytes` at `offset` in one call when it can, sector by sector when
// that fails, so that one bad sector costs only itself. FileSystemUnreadable,
// naming `region` ("FAT"), when the image ends before the region does; it is
// checked before allocating, as a boot sector may claim far more than the image holds.
Expected<SectorRegion> ReadSectors(ImageReader& image, std::uint64_t offset, std::uint64_t bytes,
                                   std::uint32_t sectorBytes, std::string_view region);

} // namespace tembrix
