/*
 * Recognises sectors overwritten with the marker text by comparing each byte with the 16-byte text
 * repeated from the sector's start.
 */
#include "disk/bad_sector_marker.h"

#include <algorithm>

namespace tembrix {

bool IsBadSectorMarker(std::span<const std::uint8_t> sector) {
    if (sector.size() < kBadSectorMarker.size()) return false;
    for (std::size_t i = 0; i < sector.size(); ++i)
        if (sector[i] != static_cast<std::uint8_t>(kBadSectorMarker[i % kBadSectorMarker.size()])) return false;
    return true;
}

std::size_t CountBadSectorMarkers(std::span<const std::uint8_t> bytes, std::size_t sectorBytes) {
    std::size_t count = 0;
    // `sectorBytes` must be above zero, as it alone moves the loop on; `std::min` shortens the
    // last block.
    for (std::size_t offset = 0; offset < bytes.size(); offset += sectorBytes)
        count += IsBadSectorMarker(bytes.subspan(offset, std::min(sectorBytes, bytes.size() - offset)));
    return count;
}

} // namespace tembrix
