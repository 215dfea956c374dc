#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tembrix {

// Where the boot sector keeps each field of the BIOS parameter block, so
// that a fixture patches a field by its name rather than by its offset.
namespace bpb {

struct Field {
    std::size_t offset;
    std::size_t width; // bytes, little-endian
};

inline constexpr Field kBytesPerSector{11, 2};
inline constexpr Field kSectorsPerCluster{13, 1};
inline constexpr Field kReservedSectors{14, 2};
inline constexpr Field kFatCount{16, 1};
inline constexpr Field kRootEntries{17, 2};
inline constexpr Field kTotalSectors16{19, 2};
inline constexpr Field kMedia{21, 1};
inline constexpr Field kFatSectors{22, 2};
inline constexpr Field kTotalSectors32{32, 4};
inline constexpr Field kSignature{510, 2};

} // namespace bpb

// Throws when `value` does not fit the field: a fixture that means another
// value than it writes would test nothing.
void SetBootField(std::vector<std::uint8_t>& image, bpb::Field field, std::uint32_t value);

} // namespace tembrix
