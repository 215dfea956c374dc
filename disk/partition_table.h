#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/disk_warning.h"
#include "engine/expected.h"

namespace tembrix {

// Partitions count sectors of this size, whatever their file systems use.
inline constexpr std::uint64_t kPartitionSectorBytes = 512;

// A used entry of a master boot record.
struct Partition {
    int number = 0; // 1 to 4, by its place in the table, as partitioning tools count
    std::uint8_t type = 0;
    std::uint64_t firstSector = 0;
    std::uint64_t sectorCount = 0;
};

// The used entries of the master boot record `firstSector` (the image's first
// 512 bytes), in table order. Nothing when it is none: no 0x55 0xAA at its
// end, a boot flag that is neither 0x00 nor 0x80, a used entry that starts at
// sector 0 or holds no sectors, or no used entry at all.
std::optional<std::vector<Partition>> ReadPartitionTable(std::span<const std::uint8_t> firstSector);

// The part of an image that a partition's file system may use.
struct ChosenPartition {
    Partition partition;
    std::uint64_t offset = 0;
    std::uint64_t bytes = 0; // cut to what the image holds
    DiskWarnings warnings;   // other FAT partitions left unread, a partition cut short
};

// The first FAT12 or FAT16 partition (types 0x01, 0x04, 0x06, 0x0E) of an
// image of `imageBytes`. NotADiskImage, saying what the table holds instead,
// when there is none (FAT32 is not supported) or it starts past the image's end.
Expected<ChosenPartition> ChooseFatPartition(const std::vector<Partition>& partitions, std::uint64_t imageBytes);

} // namespace tembrix
