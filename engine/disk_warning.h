#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/damage.h"

namespace tembrix {

// Why a boot sector could not be trusted.
enum class BootSectorFault : std::uint8_t {
    Failed,   // the image could not deliver it
    Marked,   // it holds the imager's bad-sector text
    Damaged,  // the image records it as read wrong
    AllZeros, // as an imager leaves a sector it could not read
};

// What is wrong with a disk as a whole, as a value; only the hosts'
// describers put it into words. Each kind uses the fields its comment names
// and leaves the rest empty.
enum class DiskWarningKind : std::uint8_t {
    BootSectorLost,        // fault, bytes: the image's size, value: the media byte its FAT starts with
    BootSectorDamaged,     // partition, partitionType when it is a partition's; partition 0 for the image's own
    ImageSizeDiffers,      // bytes: the image's, total: the boot sector's, count: its sectors, value: bytes per sector
    PartitionSizeDiffers,  // partition, partitionType, bytes: the partition's, total: the boot sector's
    PartitionCut,          // partition: it runs past the end of the image
    PartitionsLeftUnread,  // partition: the one read, others: the FAT partitions that are not
    FatFromSecondCopy,     // count: sectors of the first FAT that the second gave
    FatDamagedInEveryCopy, // count: sectors used as read
    FatLost,               // count: sectors no copy gave
    FatLostWithoutCopy,    // count: sectors lost from a FAT that has no second copy
    SecondFatUnreadable,   // count: sectors of the second FAT, where the first is sound
    FatCopiesDiffer,       // count: sectors where both are sound and unlike
    RootUnreadable,        // count: sectors of the root directory
    RootDamaged,           // count: sectors of the root directory used as read
    SystemAreaDamaged,     // damage: the runs of damaged sectors under the boot sector, FAT and root
    DirectoryFileDamaged,  // damage: the directory file's, file: its name as the disk stores it
};

struct DiskWarning {
    DiskWarningKind kind{};
    BootSectorFault fault{};
    int partition = 0; // 1 to 4, as partitioning tools count
    std::uint8_t partitionType = 0;
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;
    std::uint64_t total = 0;
    std::uint32_t value = 0;
    std::vector<int> others{};
    DamageList damage{};
    std::string file{};

    friend bool operator==(const DiskWarning&, const DiskWarning&) = default;
};

using DiskWarnings = std::vector<DiskWarning>;

} // namespace tembrix
