#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tembrix {

// The layout that DOS gives a floppy of one size, so that an image whose boot
// sector is lost can still be read: its size and the media byte that starts
// its FAT say which it is.
struct StandardFloppy {
    std::string_view name; // "720K"
    std::uint64_t imageBytes;
    std::uint8_t media;
    std::uint8_t sectorsPerCluster;
    std::uint16_t rootEntries;
    std::uint16_t fatSectors;
};

// The standard floppy of exactly `imageBytes`, or null.
const StandardFloppy* StandardFloppyOfSize(std::uint64_t imageBytes);

// A boot sector that describes `floppy`: 512-byte sectors, one reserved, two FATs.
std::vector<std::uint8_t> StandardBootSector(const StandardFloppy& floppy);

} // namespace tembrix
