#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tembrix {

// Flux imagers write this over every byte of a sector they could not read.
inline constexpr std::string_view kBadSectorMarker = "-=[BAD SECTOR]=-";

// True when `sector` is the bad-sector marker repeated over its whole length
// (at least once: the last sector of a file or a cut image may be partial).
bool IsBadSectorMarker(std::span<const std::uint8_t> sector);

// The blocks of `sectorBytes` (the last one may be shorter) that are the marker.
std::size_t CountBadSectorMarkers(std::span<const std::uint8_t> bytes, std::size_t sectorBytes);

} // namespace tembrix
