// A partitioned image (a card or stick dump) is read through its first FAT12
// or FAT16 partition; what it holds instead is said.
#include <gtest/gtest.h>

#include <functional>

#include "disk/fat_image.h"
#include "disk/image_reader.h"
#include "disk/partition_table.h"
#include "tests/disk/case_label.h"
#include "tests/disk/damage_text.h"
#include "tests/disk/error_text.h"
#include "tests/support/fat_image_builder.h"
#include "tests/support/partition_table_writer.h"

namespace tembrix {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct TableCase {
    const char* label;
    // Called from the test body, so a row's sector is built only when its own test runs.
    std::function<Bytes()> sector;
    std::vector<int> numbers; // of the partitions found; empty: no partition table
};

// GoogleTest finds this by argument lookup and prints the label for a failing row; without it the
// row would be shown as raw bytes.
void PrintTo(const TableCase& row, std::ostream* out) {
    *out << row.label;
}

// Works on its own copy. An offset past the end throws instead of writing outside the sector.
Bytes Patched(Bytes bytes, std::size_t offset, std::uint8_t value) {
    bytes.at(offset) = value;
    return bytes;
}

// The fields are type, first sector and sector count, with the boot flag as an optional fourth.
const PartitionRecord kFat12{0x01, 63, 1440};
const PartitionRecord kLinux{0x83, 2048, 4096};

const TableCase kTableCases[] = {
    {"one partition", [] { return MakeMasterBootRecord({kFat12}); }, {1}},
    {"entries 2 and 4 used",
     [] {
         // A partition's number is its place in the table, not its rank among the used ones:
         // entries 1 and 3 are empty, so the result is 2 and 4 rather than 1 and 2.
         return MakeMasterBootRecord({{}, kFat12, {}, kLinux});
     },
     {2, 4}},
    {"bootable entry",
     [] {
         return MakeMasterBootRecord({{0x06, 63, 100, 0x80}});
     },
     {1}},
    {"no signature", [] { return Patched(MakeMasterBootRecord({kFat12}), 511, 0x00); }, {}},
    {"boot flag neither 0x00 nor 0x80",
     [] {
         return MakeMasterBootRecord({{0x06, 63, 100, 0x81}});
     },
     {}},
    {"boot flag of an unused entry",
     [] {
         // The first entry is good by itself, yet a stray flag in an entry of type 0 costs the
         // whole table, so flags count in unused entries too.
         return MakeMasterBootRecord({kFat12, {0, 0, 0, 0x12}});
     },
     {}},
    {"partition at sector 0",
     [] {
         // Sector 0 holds the table itself, so no partition can start there.
         return MakeMasterBootRecord({{0x06, 0, 100}});
     },
     {}},
    {"partition of no sectors",
     [] {
         return MakeMasterBootRecord({{0x06, 63, 0}});
     },
     {}},
    {"no entry used", [] { return MakeMasterBootRecord({}); }, {}},
    {"a FAT boot sector",
     [] {
         // A FAT boot sector can end in the same 55 AA signature as a partition table, so the
         // signature alone can't tell the two apart; the bytes where the entries would lie have
         // to.
         Bytes image = FatImageBuilder().Bytes();
         image.resize(512);
         return image;
     },
     {}},
};

class PartitionTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(PartitionTables, ListTheUsedEntriesOfASoundTableOnly) {
    const TableCase& row = GetParam();
    const auto partitions = ReadPartitionTable(row.sector());
    // An empty list stands for no table at all, which is also the answer when a table has no used
    // entry.
    if (row.numbers.empty()) {
        EXPECT_FALSE(partitions.has_value());
        return;
    }
    ASSERT_TRUE(partitions.has_value());
    std::vector<int> numbers;
    for (const Partition& p : *partitions) numbers.push_back(p.number);
    EXPECT_EQ(numbers, row.numbers);
}

INSTANTIATE_TEST_SUITE_P(Rows, PartitionTables, ::testing::ValuesIn(kTableCases), CaseLabel<TableCase>);

// The parameterised tests above run under the name Rows/PartitionTables, so this plain test forms
// a suite of its own despite the shared name.
TEST(PartitionTables, GiveEachEntryItsFields) {
    // The bytes within each number all differ, so a wrong byte order or swapped fields would show.
    // The sector count lies above 0x7FFFFFFF, beyond a signed 32-bit number.
    const auto partitions = ReadPartitionTable(MakeMasterBootRecord({{}, {0x0E, 0x12345678, 0x9ABCDEF0, 0x80}}));
    ASSERT_TRUE(partitions.has_value());
    ASSERT_EQ(partitions->size(), 1u);
    const Partition& p = partitions->front();
    EXPECT_EQ(p.number, 2);
    EXPECT_EQ(p.type, 0x0E);
    EXPECT_EQ(p.firstSector, 0x12345678u);
    EXPECT_EQ(p.sectorCount, 0x9ABCDEF0u);
}

// A small FAT12 volume of 120 sectors holding one song.
const Bytes kSong(1500, 0x3C);

// 120 sectors of 512 bytes make 61440 bytes, the size that the partition rows below are measured
// against.
Bytes SmallVolume() {
    FatImageBuilder builder(BootFields{.totalSectors16 = 120, .fatSectors = 1});
    builder.AddFile("TNB00000.SNG", kSong, {2, 3});
    return builder.Bytes();
}

Bytes Fat16Volume() {
    // A volume counts as FAT16 from 4,085 clusters on. 5,000 sectors less the FATs and a 32-sector
    // root directory leave well over that at one sector a cluster.
    FatImageBuilder builder(
        BootFields{.sectorsPerCluster = 1, .rootEntries = 512, .totalSectors16 = 5000, .fatSectors = 20});
    // 1500 bytes need three clusters of 512. Cluster 4100 does not fit in 12 bits and the chain
    // then jumps back to 3, so the song comes out whole only if the links are read as 16-bit
    // entries and followed.
    builder.AddFile("TNB00000.SNG", kSong, {4100, 3, 4});
    return builder.Bytes();
}

Bytes Fat32BootSector() {
    Bytes volume = SmallVolume();
    volume[22] = 0; // no FAT size of 16 bits: FAT32 keeps it elsewhere
    volume[23] = 0;
    return volume;
}

enum class Outcome { Reads, Refused };

const std::string kNoFatPartition = "its partition table holds no FAT12 or FAT16 partition: ";

struct ImageCase {
    const char* label;
    std::function<Bytes()> image;
    Outcome outcome;
    std::string text; // the warning after "disk.img: ", or part of the error
};

void PrintTo(const ImageCase& row, std::ostream* out) {
    *out << row.label;
}

// The entry's 120 sectors match the volume exactly, so no size warning is due. The volume is FAT12
// whatever type is passed, so the rows with FAT16 types also show that the type byte does not
// settle the width of the FAT entries.
Bytes OnePartition(std::uint8_t type) {
    return MakePartitionedImage({{type, 63, 120}}, {SmallVolume()});
}

const ImageCase kImageCases[] = {
    {"FAT12 partition, type 0x01", [] { return OnePartition(0x01); }, Outcome::Reads, ""},
    {"FAT16 partition, type 0x04", [] { return OnePartition(0x04); }, Outcome::Reads, ""},
    {"FAT16 partition, type 0x06", [] { return OnePartition(0x06); }, Outcome::Reads, ""},
    {"FAT16 LBA partition, type 0x0E", [] { return OnePartition(0x0E); }, Outcome::Reads, ""},
    {"FAT16 volume",
     [] {
         return MakePartitionedImage({{0x06, 2048, 5000}}, {Fat16Volume()});
     },
     Outcome::Reads, ""},
    {"a partition larger than its volume",
     [] {
         Bytes volume = SmallVolume();
         // Pads the image to the partition's full 200 sectors; without this the image would end
         // early and earn the warning of the next row. Spare sectors behind a volume are no cause
         // for one.
         volume.resize(200 * 512, 0);
         return MakePartitionedImage({{0x06, 63, 200}}, {volume});
     },
     Outcome::Reads, ""},
    {"a partition that runs past the image's end",
     [] {
         // The entry reaches to sector 263 but the image ends at 183. The 120-sector volume is all
         // there, so the song still reads and only a warning is given.
         return MakePartitionedImage({{0x06, 63, 200}}, {SmallVolume()});
     },
     Outcome::Reads, "its partition 1 runs past the end of the image, which is cut short"},
    {"two FAT partitions",
     [] {
         // Partition 2 starts at 63 + 120 = 183, just where the image ends, as only one volume is
         // supplied. It is named in the warning but need not be readable.
         return MakePartitionedImage({{0x06, 63, 120}, {0x01, 183, 120}}, {SmallVolume()});
     },
     Outcome::Reads, "of its FAT partitions only partition 1 is read, not partition 2"},
    {"FAT after Linux, then FAT32 and FAT16",
     [] {
         // The partitions lie end to end: 63 + 10 = 73, 73 + 120 = 193, 193 + 8 = 201. The FAT32
         // one is named among those not read, although it could not be read by itself either.
         return MakePartitionedImage({{0x83, 63, 10}, {0x0E, 73, 120}, {0x0C, 193, 8}, {0x04, 201, 8}},
                                     {Bytes(512, 0), SmallVolume()});
     },
     Outcome::Reads, "of its FAT partitions only partition 2 is read, not partitions 3 and 4"},
    {"a volume larger than its partition",
     [] {
         // 100 sectors are 51200 bytes against the volume's 61440. The song lies near the front,
         // so it still reads.
         return MakePartitionedImage({{0x01, 63, 100}}, {SmallVolume()});
     },
     Outcome::Reads, "its partition 1 (type 0x01) holds 51200 bytes, but its boot sector describes 61440"},

    {"FAT32 partition only", [] { return OnePartition(0x0C); }, Outcome::Refused,
     kNoFatPartition + "partition 1 is FAT32 (type 0x0C), which is not supported"},
    {"FAT32 and Linux",
     [] {
         // The volume under type 0x0B is a readable FAT12 one, yet it is refused: the type byte
         // alone decides which partitions are tried.
         return MakePartitionedImage({{0x0B, 63, 120}, kLinux}, {SmallVolume()});
     },
     Outcome::Refused,
     kNoFatPartition + "partition 1 is FAT32 (type 0x0B), which is not supported; partition 2 is of type 0x83"},
    {"GPT",
     [] {
         // The usual guard entry of a GPT disk, on an image of just this one sector. Its start
         // plus its count is 0x100000000, one more than 32 bits can hold.
         return MakeMasterBootRecord({{0xEE, 1, 0xFFFFFFFF}});
     },
     Outcome::Refused,
     kNoFatPartition + "partition 1 guards a GPT partition table (type 0xEE), which is not supported"},
    {"extended partition",
     [] {
         return MakePartitionedImage({{0x05, 63, 120}}, {SmallVolume()});
     },
     Outcome::Refused,
     kNoFatPartition + "partition 1 is an extended partition (type 0x05), whose partitions are not read"},
    {"FAT32 volume in a FAT16 partition",
     [] {
         // Here the type byte lets the partition through and its boot sector is what refuses it,
         // so the error names both the partition and the field.
         return MakePartitionedImage({{0x06, 63, 120}}, {Fat32BootSector()});
     },
     Outcome::Refused, "in its partition 1 (type 0x06), the FAT size is 0 sectors (FAT32 is not supported)"},
    // The image ends at sector 121, where the Linux partition does.
    {"FAT partition starting at the image's end",
     [] {
         // 1 + 120 = 121 sectors, and 121 * 512 = 61952: the image's size and the start of
         // partition 2 are the same byte.
         return MakePartitionedImage({{0x83, 1, 120}, {0x01, 121, 8}}, {SmallVolume()});
     },
     Outcome::Refused, "its partition 2 starts at byte 61952, past the end of the image at byte 61952"},
    {"FAT partition starting a sector before the image's end",
     [] {
         // One sector earlier than the row above, so there is a sector to read: the last one of
         // partition 1's volume, which the song does not reach and which is zeros.
         return MakePartitionedImage({{0x83, 1, 120}, {0x01, 120, 8}}, {SmallVolume()});
     },
     Outcome::Refused, "the boot sector of its partition 2 (type 0x01) cannot be read (it is all zeros)"},
    {"partition whose boot sector is zeros",
     [] {
         return MakePartitionedImage({{0x01, 63, 120}}, {Bytes(61440, 0)});
     },
     Outcome::Refused, "the boot sector of its partition 1 (type 0x01) cannot be read (it is all zeros)"},
};

class PartitionedImages : public ::testing::TestWithParam<ImageCase> {};

// A refused row ends at its error, as there is no image to read from. Every other row must give
// the song back undamaged, with or without a warning.
TEST_P(PartitionedImages, ReadTheFirstFatPartitionOrSayWhatTheyHold) {
    const ImageCase& row = GetParam();
    auto image = FatImage::Open(std::make_unique<MemoryImageReader>(row.image()), "disk.img");
    if (row.outcome == Outcome::Refused) {
        ASSERT_FALSE(image);
        EXPECT_EQ(image.error().kind, ErrorKind::NotADiskImage);
        const std::string error = ErrorText(image);
        EXPECT_NE(error.find("disk.img: " + row.text), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(image) << ErrorText(image);
    // Compared whole, while an error is only searched for its part, so an unexpected extra warning
    // fails the row.
    EXPECT_EQ(WarningText(**image), row.text.empty() ? "" : "disk.img: " + row.text);
    const auto file = (*image)->ReadFile("tnb00000.sng");
    ASSERT_TRUE(file.has_value()) << ErrorText(file);
    EXPECT_EQ(DamageText(*file), "");
    EXPECT_EQ(file->bytes, kSong);
}

INSTANTIATE_TEST_SUITE_P(Rows, PartitionedImages, ::testing::ValuesIn(kImageCases), CaseLabel<ImageCase>);

} // namespace
} // namespace tembrix
