// The boundaries of ParseBootSector, a row on each side.
#include <gtest/gtest.h>

#include "disk/fat_boot_sector.h"
#include "tests/disk/case_label.h"
#include "tests/support/fat_image_builder.h"

namespace tembrix {
namespace {

struct BoundaryCase {
    const char* label;
    BootFields fields;
    std::uint32_t clusters; // 0: refused
    std::string error = {};
};

void PrintTo(const BoundaryCase& row, std::ostream* out) {
    *out << row.label;
}

// One reserved sector, two FATs of three sectors and one root sector: data from sector 8.
constexpr BootFields Small(std::uint16_t totalSectors) {
    return BootFields{.sectorsPerCluster = 1, .rootEntries = 16, .totalSectors16 = totalSectors, .fatSectors = 3};
}

const BoundaryCase kBoundaryCases[] = {
    // 1,022 clusters take FAT12 entries 0 to 1,023: exactly the 1,536 bytes of three sectors.
    {"FAT12 FAT exactly full", Small(8 + 1022), 1022},
    {"FAT12 FAT one entry short", Small(8 + 1023), 0, "its FAT of 1536 bytes is too small for its 1023 clusters"},
    {"one sector left for data", Small(8 + 1), 1},
    {"no sector left for data", Small(8), 0,
     "its FATs and root directory take 8 of its 8 sectors, leaving none for data"},
    // Data from sector 1 + 256 + 1; a FAT size read without its high byte is 0.
    {"FAT of 256 sectors",
     {.sectorsPerCluster = 1, .fatCount = 1, .rootEntries = 16, .totalSectors16 = 258 + 100, .fatSectors = 256},
     100},
    // Data from sector 1 + 2 + 1, in clusters of 2 KiB.
    {"2048 bytes per sector",
     {.bytesPerSector = 2048, .sectorsPerCluster = 1, .rootEntries = 64, .totalSectors16 = 4 + 400, .fatSectors = 1},
     400},
    {"256 bytes per sector", {.bytesPerSector = 256}, 0, "bytes per sector is 256, not 512, 1024, 2048 or 4096"},
};

class BootSectorBoundaries : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(BootSectorBoundaries, FallOnTheRightSide) {
    const BoundaryCase& row = GetParam();
    FatImageBuilder builder(row.fields);
    const auto geometry = ParseBootSector(std::span(builder.Bytes()).first(kBootSectorSize));
    if (row.clusters == 0) {
        ASSERT_FALSE(geometry);
        EXPECT_EQ(geometry.error().detail, row.error);
        return;
    }
    ASSERT_TRUE(geometry) << geometry.error().detail;
    EXPECT_EQ(geometry->clusterCount, row.clusters);
    EXPECT_EQ(geometry->type, FatType::Fat12);
}

INSTANTIATE_TEST_SUITE_P(Rows, BootSectorBoundaries, ::testing::ValuesIn(kBoundaryCases), CaseLabel<BoundaryCase>);

} // namespace
} // namespace tembrix
