#include "disk/fat_volume.h"

#include <fmt/format.h>

namespace tembrix {

namespace {

Unexpected Refused(std::string why) { return Fail({ErrorKind::NotADiskImage, {}, 0, std::move(why)}); }

} // namespace

Expected<FatVolume> LocateVolume(ImageReader& image)
{
    if (image.Size() < kBootSectorSize)
        return Refused("too small to hold a boot sector (" + std::to_string(image.Size()) + " bytes)");
    std::vector<std::uint8_t> boot(kBootSectorSize);
    if (!image.ReadAt(0, boot))
        return Refused("its boot sector cannot be read");
    Expected<FatGeometry> geometry = ParseBootSector(boot);
    if (!geometry)
        return Fail(geometry.error());
    FatVolume volume{0, image.Size(), *geometry, {}};
    if (image.Size() != geometry->TotalBytes())
        volume.notes.push_back(fmt::format("the image is {} bytes, but its boot sector describes {} ({} sectors of "
                                           "{} bytes)",
                                           image.Size(), geometry->TotalBytes(), geometry->totalSectors,
                                           geometry->bytesPerSector));
    return volume;
}

} // namespace tembrix
