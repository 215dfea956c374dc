/*
 * Turns raw FAT bytes into entry values and walks a file's chain with them. The walk first asks
 * whether an entry touches a lost sector, then reads it and sorts the value by the marks of the
 * table's type. Clusters gathered before a problem stay in the result, along with the one whose
 * entry caused it.
 */
#include "disk/fat_table.h"

#include "engine/byte_cursor.h"

namespace tembrix {

namespace {

struct EntryMarks {
    std::uint32_t reservedFrom; // reserved values up to bad
    std::uint32_t bad;
    std::uint32_t endFrom; // end-of-chain marks up to the top
};

EntryMarks MarksOf(FatType type) {
    if (type == FatType::Fat12) return {0xFF0, 0xFF7, 0xFF8};
    return {0xFFF0, 0xFFF7, 0xFFF8};
}

Damage ChainDamage(DamageKind kind, std::uint32_t cluster, std::uint32_t value = 0) {
    Damage damage{kind};
    damage.cluster = cluster;
    damage.value = value;
    return damage;
}

} // namespace

// FAT12 packs two entries into three bytes. Clusters 2 and 3 share bytes 3 to 5: cluster 2 takes
// the low 12 bits of the pair at 3, cluster 3 the high 12 bits of the pair at 4.
std::uint32_t FatTable::Entry(std::uint32_t cluster) const {
    if (type_ == FatType::Fat16) return ReadLe16(bytes_, std::size_t{cluster} * 2).value_or(0);
    const std::uint16_t pair = ReadLe16(bytes_, std::size_t{cluster} * 3 / 2).value_or(0);
    return (cluster & 1) ? pair >> 4 : pair & 0xFFFu;
}

// With 512-byte sectors, FAT12 cluster 341 occupies bytes 511 and 512, so both sectors are
// checked. A sector beyond the end of `lost_` counts as present, so an empty list loses nothing.
bool FatTable::EntryLost(std::uint32_t cluster) const {
    const std::size_t first = type_ == FatType::Fat16 ? std::size_t{cluster} * 2 : std::size_t{cluster} * 3 / 2;
    const auto lost = [this](std::size_t byte) {
        const std::size_t sector = byte / sectorBytes_;
        return sector < lost_.size() && lost_[sector];
    };
    return lost(first) || lost(first + 1);
}

ClusterChain FollowChain(const FatTable& table, std::uint32_t first) {
    const EntryMarks marks = MarksOf(table.Type());
    const std::uint32_t last = table.LastCluster();
    ClusterChain chain;
    std::vector<bool> visited(std::size_t{last} + 1, false);
    std::uint32_t cluster = first;
    for (;;) {
        if (visited[cluster]) {
            chain.problem = ChainDamage(DamageKind::ChainLoops, cluster);
            return chain;
        }
        visited[cluster] = true;
        chain.clusters.push_back(cluster);

        if (table.EntryLost(cluster)) {
            // Whatever bytes stand there are no cluster numbers.
            chain.problem = ChainDamage(DamageKind::ChainEntryLost, cluster);
            return chain;
        }
        const std::uint32_t next = table.Entry(cluster);
        // End and bad marks are tested before the reserved range, whose test further down would
        // match them too.
        if (next >= marks.endFrom) return chain;
        if (next == marks.bad) {
            chain.problem = ChainDamage(DamageKind::ChainMarkedBad, cluster);
            return chain;
        }
        if (next == 0) {
            chain.problem = ChainDamage(DamageKind::ChainMarkedFree, cluster);
            return chain;
        }
        if (next == 1 || next >= marks.reservedFrom) {
            chain.problem = ChainDamage(DamageKind::ChainReserved, cluster, next);
            return chain;
        }
        // Keeps the next index into `visited` in range.
        if (next > last) {
            chain.problem = ChainDamage(DamageKind::ChainPastLast, cluster, next);
            chain.problem->count = last;
            return chain;
        }
        cluster = next;
    }
}

} // namespace tembrix
