#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "disk/fat_boot_sector.h"

namespace tembrix {

// One copy of the file allocation table, held in memory.
class FatTable {
public:
    // `bytes` must cover the entries of clusters 0 to lastCluster.
    FatTable(FatType type, std::uint32_t lastCluster, std::vector<std::uint8_t> bytes)
        : type_(type), lastCluster_(lastCluster), bytes_(std::move(bytes)) {}

    // The raw entry of `cluster` (0 to LastCluster()); a FAT12 entry may
    // straddle two sectors, which is why the table is held whole.
    std::uint32_t Entry(std::uint32_t cluster) const;

    FatType Type() const { return type_; }
    std::uint32_t LastCluster() const { return lastCluster_; }

private:
    FatType type_;
    std::uint32_t lastCluster_;
    std::vector<std::uint8_t> bytes_;
};

// The clusters of one file, as far as its chain is sound.
struct ClusterChain {
    std::vector<std::uint32_t> clusters;
    // Empty when the chain reached an end-of-chain mark; otherwise why it
    // stopped (a loop, a free, reserved or bad entry, a number past the disk).
    std::string problem;
};

// Follows the chain from `first`, which must be a data cluster. Every cluster
// is visited at most once, so it ends on any table.
ClusterChain FollowChain(const FatTable& table, std::uint32_t first);

} // namespace tembrix
