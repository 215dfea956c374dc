/*
 * Looks up a floppy layout by exact image size and builds a boot sector from it. The sector has
 * the layout fields filled in and zeros elsewhere, so it describes a volume but holds no boot
 * code.
 */
#include "disk/standard_floppy.h"

#include "disk/fat_boot_sector.h"

namespace tembrix {

namespace {

constexpr std::uint16_t kSectorBytes = 512;

// Name, bytes, media byte, sectors per cluster, root entries, sectors per FAT.
constexpr StandardFloppy kFloppies[] = {
    {"360K", 368640, 0xFD, 2, 112, 2},   {"720K", 737280, 0xF9, 2, 112, 3},   {"1.2M", 1228800, 0xF9, 1, 224, 7},
    {"1.44M", 1474560, 0xF0, 1, 224, 9}, {"2.88M", 2949120, 0xF0, 2, 240, 9},
};

// Stores the low byte first, as FAT fields are; bits above the sixteenth are dropped.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint64_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

} // namespace

const StandardFloppy* StandardFloppyOfSize(std::uint64_t imageBytes) {
    for (const StandardFloppy& floppy : kFloppies)
        if (floppy.imageBytes == imageBytes) return &floppy;
    return nullptr;
}

std::vector<std::uint8_t> StandardBootSector(const StandardFloppy& floppy) {
    std::vector<std::uint8_t> boot(kBootSectorSize, 0);
    Put16(boot, 11, kSectorBytes);
    boot[13] = floppy.sectorsPerCluster;
    Put16(boot, 14, 1);
    boot[16] = 2;
    Put16(boot, 17, floppy.rootEntries);
    // The largest size in the table gives 2949120 / 512 = 5760 sectors, which fits the 16-bit
    // field.
    Put16(boot, 19, floppy.imageBytes / kSectorBytes);
    boot[21] = floppy.media;
    Put16(boot, 22, floppy.fatSectors);
    boot[510] = 0x55;
    boot[511] = 0xAA;
    return boot;
}

} // namespace tembrix
