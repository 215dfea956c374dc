// Disks made to hurt: each is refused with an error that names the image and
// the field, or read as far as it is sound with its damage named. The reader
// never asks an image for bytes it does not hold, so no field can make it
// allocate more than the image is.
#include <gtest/gtest.h>

#include <functional>

#include "disk/directory_file.h"
#include "disk/fat_image.h"
#include "disk/image_reader.h"
#include "tests/disk/case_label.h"
#include "tests/disk/damage_text.h"
#include "tests/disk/error_text.h"
#include "tests/disk/zero_padded_image.h"
#include "tests/support/boot_sector_fields.h"
#include "tests/support/fat_image_builder.h"
#include "tools/directory_writer.h"

namespace tembrix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Counts the reads that reach past the end of the image it wraps.
class WatchedImage final : public ImageReader {
public:
    WatchedImage(std::unique_ptr<ImageReader> image, int& readsPastTheEnd)
        : image_(std::move(image)), readsPastTheEnd_(readsPastTheEnd) {}
    std::uint64_t Size() const override { return image_->Size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (offset > Size() || Size() - offset < out.size()) ++readsPastTheEnd_;
        return image_->ReadAt(offset, out);
    }

private:
    std::unique_ptr<ImageReader> image_;
    int& readsPastTheEnd_;
};

// A 720K floppy with one 2,500-byte file in clusters 2 to 4. Its regions:
// boot 0-511, FATs 512-3583, root 3584-7167, cluster 2 from 7168.
const Bytes kSong(2500, 0x5A);
constexpr std::size_t kRootOffset = 3584;
constexpr std::size_t kDataOffset = 7168;

Bytes Floppy() {
    FatImageBuilder builder;
    builder.AddFile("TNB00000.SNG", kSong, {2, 3, 4});
    return builder.Bytes();
}

Bytes Cut(Bytes image, std::size_t size) {
    image.resize(size);
    return image;
}

// A boot sector alone, declaring one FAT of 65,535 sectors of 4 KiB: 256 MiB.
Bytes HugeFatBootSector(std::uint8_t sectorsPerCluster, std::uint32_t totalSectors) {
    Bytes boot = Cut(Floppy(), 512);
    SetBootField(boot, bpb::kBytesPerSector, 4096);
    SetBootField(boot, bpb::kSectorsPerCluster, sectorsPerCluster);
    SetBootField(boot, bpb::kFatCount, 1);
    SetBootField(boot, bpb::kTotalSectors16, 0);
    SetBootField(boot, bpb::kFatSectors, 0xFFFF);
    SetBootField(boot, bpb::kTotalSectors32, totalSectors);
    return boot;
}

enum class Outcome { OpenFails, ReadsDamaged };

struct HostileImage {
    const char* label;
    std::function<Bytes()> image;
    Outcome outcome;
    std::string text; // in the error or in the file's damage
    std::size_t bytesRead = 0;
};

void PrintTo(const HostileImage& row, std::ostream* out) {
    *out << row.label;
}

const HostileImage kHostileImages[] = {
    // A one-sector image whose boot sector claims a FAT of 65,535 sectors of 4 KiB.
    {"FAT of 256 MiB claimed by a 512-byte image", [] { return HugeFatBootSector(128, 65537 + 65000 * 128); },
     Outcome::OpenFails, "the image ends at byte 512, inside its FAT"},
    {"every field at its largest",
     [] {
         Bytes image = Cut(Floppy(), 512);
         SetBootField(image, bpb::kBytesPerSector, 4096);
         SetBootField(image, bpb::kSectorsPerCluster, 128);
         SetBootField(image, bpb::kReservedSectors, 0xFFFF);
         SetBootField(image, bpb::kFatCount, 0xFF);
         SetBootField(image, bpb::kRootEntries, 0xFFFF);
         SetBootField(image, bpb::kTotalSectors16, 0);
         SetBootField(image, bpb::kFatSectors, 0xFFFF);
         SetBootField(image, bpb::kTotalSectors32, 0xFFFFFFFF);
         return image;
     },
     Outcome::OpenFails, "33423357 clusters is too many for FAT12 or FAT16"},
    {"root directory past the image",
     [] {
         Bytes image = Floppy();
         SetBootField(image, bpb::kRootEntries, 0xFFF0);
         SetBootField(image, bpb::kTotalSectors16, 0);
         SetBootField(image, bpb::kFatSectors, 9);
         SetBootField(image, bpb::kTotalSectors32, 10000);
         return image;
     },
     Outcome::OpenFails, "the image ends at byte 737280, inside its root directory"},
    {"cut at the end of the boot sector", [] { return Cut(Floppy(), 512); }, Outcome::OpenFails,
     "the image ends at byte 512, inside its FAT"},
    {"cut at the end of the first FAT", [] { return Cut(Floppy(), 2048); }, Outcome::OpenFails,
     "the image ends at byte 2048, inside its root directory"},
    {"cut at the start of the root directory", [] { return Cut(Floppy(), kRootOffset); }, Outcome::OpenFails,
     "inside its root directory"},
    {"cut at the start of the data", [] { return Cut(Floppy(), kDataOffset); }, Outcome::ReadsDamaged,
     "cluster 2 lies past the end of the image", 0},
    {"cut at the end of the file's first cluster", [] { return Cut(Floppy(), kDataOffset + 1024); },
     Outcome::ReadsDamaged, "cluster 3 lies past the end of the image", 1024},
    {"cut inside the file's last cluster", [] { return Cut(Floppy(), kDataOffset + 2048 + 100); },
     Outcome::ReadsDamaged, "cluster 4 runs past the end of the image", 2148},
};

class HostileImages : public ::testing::TestWithParam<HostileImage> {};

TEST_P(HostileImages, AreRefusedOrReadAsFarAsTheyAreSound) {
    const HostileImage& row = GetParam();
    int readsPastTheEnd = 0;
    auto image = FatImage::Open(
        std::make_unique<WatchedImage>(std::make_unique<MemoryImageReader>(row.image()), readsPastTheEnd),
        "hostile.img");
    if (row.outcome == Outcome::OpenFails) {
        ASSERT_FALSE(image);
        const std::string error = ErrorText(image);
        EXPECT_NE(error.find("hostile.img"), std::string::npos) << error;
        EXPECT_NE(error.find(row.text), std::string::npos) << error;
    } else {
        ASSERT_TRUE(image) << ErrorText(image);
        const auto file = (*image)->ReadFile("tnb00000.sng");
        ASSERT_TRUE(file.has_value()) << ErrorText(file);
        EXPECT_NE(DamageText(*file).find(row.text), std::string::npos) << DamageText(*file);
        EXPECT_EQ(file->bytes, Bytes(kSong.begin(), kSong.begin() + static_cast<std::ptrdiff_t>(row.bytesRead)));
    }
    EXPECT_EQ(readsPastTheEnd, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileImages, ::testing::ValuesIn(kHostileImages), CaseLabel<HostileImage>);

TEST(HostileImages, AFileIsReadNoFurtherThanASequencerFileCanBe) {
    // 64 KiB clusters over 20 MB of zeros, and a file that claims 4 GiB along
    // a chain of 300 of them: nearly 20 MB that no song ever is.
    constexpr std::uint16_t kSectors = 40000;
    FatImageBuilder builder(BootFields{.sectorsPerCluster = 128, .totalSectors16 = 1000});
    for (std::uint32_t cluster = 2; cluster < 301; ++cluster) builder.SetFatEntry(cluster, cluster + 1);
    builder.SetFatEntry(301, kEndOfChain);
    builder.AddEntry("TNB00000.SNG", 2, 0xFFFFFFFF);
    Bytes bytes = Cut(builder.Bytes(), kDataOffset);
    SetBootField(bytes, bpb::kTotalSectors16, kSectors);

    auto image = FatImage::Open(std::make_unique<ZeroPaddedImage>(bytes, std::uint64_t{kSectors} * 512), "sparse.img");
    ASSERT_TRUE(image) << ErrorText(image);
    const auto file = (*image)->ReadFile("tnb00000.sng");
    ASSERT_TRUE(file.has_value()) << ErrorText(file);
    EXPECT_EQ(file->bytes.size(), kMaxDiskFileBytes);
    EXPECT_NE(DamageText(*file).find("only 16777216 of its 4294967295 bytes"), std::string::npos) << DamageText(*file);
}

// Remembers the largest read it was asked for.
class LargestRead final : public ImageReader {
public:
    explicit LargestRead(std::unique_ptr<ImageReader> image, std::size_t& largest)
        : image_(std::move(image)), largest_(largest) {}
    std::uint64_t Size() const override { return image_->Size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        largest_ = std::max(largest_, out.size());
        return image_->ReadAt(offset, out);
    }

private:
    std::unique_ptr<ImageReader> image_;
    std::size_t& largest_;
};

TEST(HostileImages, AHugeDeclaredFatIsReadOnlyAsFarAsItsClustersUseIt) {
    // A 300 MB image, all but its first sectors zeros, whose one FAT is
    // declared as 65,535 sectors of 4 KiB for 4,000 clusters of 64 KiB.
    constexpr std::uint32_t kSectors = 1 + 0xFFFF + 1 + 4000 * 16;
    const Bytes boot = HugeFatBootSector(16, kSectors);

    std::size_t largest = 0;
    auto image = FatImage::Open(
        std::make_unique<LargestRead>(std::make_unique<ZeroPaddedImage>(boot, std::uint64_t{kSectors} * 4096), largest),
        "huge-fat.img");
    ASSERT_TRUE(image) << ErrorText(image);
    EXPECT_EQ(largest, 8192u) << "4,002 FAT12 entries take two sectors of 4 KiB";
}

TEST(HostileDirectoryFiles, ListOnlyTheSlotsTheyHoldWhole) {
    std::vector<SlotRecord> everySlot;
    for (int slot = 0; slot < kSlotCount; ++slot)
        everySlot.push_back({.slotIndex = slot, .name = "Song " + std::to_string(slot)});
    const Bytes full = MakeDirectoryFile(everySlot);
    const struct {
        std::size_t size;
        int listed; // slots 0 to listed - 1
    } rows[] = {{0, 0}, {255, 0}, {256 + 31, 0}, {3839, 111}, {4095, 119}, {4096, 120}};
    for (const auto& row : rows) {
        const auto slots = ListUsedSlots(std::span(full).first(row.size));
        ASSERT_EQ(slots.size(), static_cast<std::size_t>(row.listed)) << row.size << " bytes";
        if (!slots.empty()) {
            EXPECT_EQ(slots.back().name, "Song " + std::to_string(row.listed - 1)) << row.size << " bytes";
        }
    }
}

} // namespace
} // namespace tembrix
