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

std::string Hex(std::uint32_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return "0x" + text;
}

} // namespace

std::uint32_t FatTable::Entry(std::uint32_t cluster) const {
    if (type_ == FatType::Fat16) return ReadLe16(bytes_, std::size_t{cluster} * 2).value_or(0);
    const std::uint16_t pair = ReadLe16(bytes_, std::size_t{cluster} * 3 / 2).value_or(0);
    return (cluster & 1) ? pair >> 4 : pair & 0xFFFu;
}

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
            chain.problem = "its cluster chain loops back to cluster " + std::to_string(cluster);
            return chain;
        }
        visited[cluster] = true;
        chain.clusters.push_back(cluster);

        const std::string at = "its cluster chain breaks at cluster " + std::to_string(cluster) + ": ";
        if (table.EntryLost(cluster)) {
            // Whatever bytes stand there are no cluster numbers.
            chain.problem = at + "the FAT sector that holds its entry could not be read";
            return chain;
        }
        const std::uint32_t next = table.Entry(cluster);
        if (next >= marks.endFrom) return chain;
        if (next == marks.bad) {
            chain.problem = at + "the FAT marks it bad";
            return chain;
        }
        if (next == 0) {
            chain.problem = at + "the FAT marks it free";
            return chain;
        }
        if (next == 1 || next >= marks.reservedFrom) {
            chain.problem = at + "its FAT entry holds the reserved value " + Hex(next);
            return chain;
        }
        if (next > last) {
            chain.problem =
                at + "it points to cluster " + std::to_string(next) + ", past the last cluster " + std::to_string(last);
            return chain;
        }
        cluster = next;
    }
}

} // namespace tembrix
