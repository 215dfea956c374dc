/*
 * Reads sectors from an image and records how each came off it. ReadSectors fetches a region in
 * one call and rates its sectors with StateOf; if that call fails, it reads each sector again
 * through ReadSector, which overwrites whatever the failed call left behind.
 */
#include "disk/image_sectors.h"

#include <algorithm>
#include <string>

#include "disk/bad_sector_marker.h"

namespace tembrix {

SectorState StateOf(ImageReader& image, std::uint64_t offset, std::span<const std::uint8_t> sector) {
    // The marker is tested first, so a sector that is also recorded as damaged counts as Marked.
    if (IsBadSectorMarker(sector)) return SectorState::Marked;
    return image.Damaged(offset, sector.size()) ? SectorState::Damaged : SectorState::Sound;
}

SectorState ReadSector(ImageReader& image, std::uint64_t offset, std::span<std::uint8_t> out) {
    if (!image.ReadAt(offset, out)) {
        // A failed read may have filled part of it.
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        return SectorState::Failed;
    }
    return StateOf(image, offset, out);
}

Expected<SectorRegion> ReadSectors(ImageReader& image, std::uint64_t offset, std::uint64_t bytes,
                                   std::uint32_t sectorBytes, std::string_view name) {
    if (offset > image.Size() || image.Size() - offset < bytes)
        return Fail({ErrorKind::FileSystemUnreadable,
                     {},
                     0,
                     "the image ends at byte " + std::to_string(image.Size()) + ", inside its " + std::string(name)});
    SectorRegion region;
    region.bytes.assign(static_cast<std::size_t>(bytes), 0);
    const bool whole = image.ReadAt(offset, region.bytes);
    // `sectorBytes` must not be 0, as the loop steps by it. A region of 1300 bytes in sectors of
    // 512 gets three states, the last for 276 bytes.
    for (std::size_t at = 0; at < region.bytes.size(); at += sectorBytes) {
        const auto sector =
            std::span(region.bytes).subspan(at, std::min<std::size_t>(sectorBytes, region.bytes.size() - at));
        region.states.push_back(whole ? StateOf(image, offset + at, sector) : ReadSector(image, offset + at, sector));
    }
    return region;
}

} // namespace tembrix
