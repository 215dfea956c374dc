#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "disk/fat_boot_sector.h"
#include "engine/damage.h"

namespace tembrix {

// The file allocation table, held in memory.
class FatTable {
public:
    // `bytes` must cover the entries of clusters 0 to lastCluster. `lost`
    // marks the sectors of `sectorBytes` that no copy of the FAT could give.
    FatTable(FatType type, std::uint32_t lastCluster, std::vector<std::uint8_t> bytes, std::vector<bool> lost = {},
             std::uint32_t sectorBytes = 512)
        : type_(type), lastCluster_(lastCluster), bytes_(std::move(bytes)), lost_(std::move(lost)),
          sectorBytes_(sectorBytes) {}

    // The raw entry of `cluster` (0 to LastCluster()); a FAT12 entry may
    // straddle two sectors, which is why the table is held whole.
    std::uint32_t Entry(std::uint32_t cluster) const;
    // True when a byte of the entry lies in a lost sector: its value is not known.
    bool EntryLost(std::uint32_t cluster) const;

    FatType Type() const { return type_; }
    std::uint32_t LastCluster() const { return lastCluster_; }

private:
    FatType type_;
    std::uint32_t lastCluster_;
    std::vector<std::uint8_t> bytes_;
    std::vector<bool> lost_;
    std::uint32_t sectorBytes_;
};

// The clusters of one file, as far as its chain is sound.
struct ClusterChain {
    std::vector<std::uint32_t> clusters;
    // Nothing when the chain reached an end-of-chain mark; otherwise why it
    // stopped (a loop, a free, reserved or bad entry, a number past the disk,
    // an entry that could not be read).
    std::optional<Damage> problem;
};

// Follows the chain from `first`, which must be a data cluster. Every cluster
// is visited at most once, so it ends on any table.
ClusterChain FollowChain(const FatTable& table, std::uint32_t first);

} // namespace tembrix
