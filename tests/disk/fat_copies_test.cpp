// A FAT sector that the first copy cannot give comes from the second; what
// no copy gives stops the files it describes, and is never followed.
#include <gtest/gtest.h>

#include <functional>

#include "disk/fat_image.h"
#include "disk/image_reader.h"
#include "tests/disk/case_label.h"
#include "tests/disk/damage_text.h"
#include "tests/disk/error_text.h"
#include "tests/disk/faulty_image.h"
#include "tests/support/fat_image_builder.h"

namespace tembrix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A 720K floppy: two FATs of three sectors, the first at 512, the second at 2048.
constexpr std::size_t kFirstFat = 512;
// A failing or damaged range placed here hits the same FAT sector as one at kFirstFat, since the
// copies lie 1,536 bytes apart, the length of one FAT.
constexpr std::size_t kSecondFat = 2048;

// The rows below copy this song, so it has to be defined above them: objects in one source file
// are initialised in order of definition. At 1,024 bytes a cluster it takes three clusters, the
// last holding 452 bytes.
const Bytes kSong = [] {
    Bytes bytes(2500);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
    return bytes;
}();

// What a read yields when the chain stops early: the song's first clusters. The size must not
// exceed 2,500, or the range runs past the song's end.
Bytes Prefix(std::size_t size) {
    return Bytes(kSong.begin(), kSong.begin() + static_cast<std::ptrdiff_t>(size));
}

// Faults that changed bytes alone cannot express. The test hands both lists to FaultyImage: a read
// that touches a failing range fails, while a damaged range still gives its bytes but is reported
// as damaged.
struct Faults {
    std::vector<FaultyImage::Range> failing;
    std::vector<FaultyImage::Range> damaged;
};

// The damage function may change the image's bytes, add faults or do both. The members after
// fileDamage have defaults, so a row gives them only where the file is cut short, lies in other
// clusters or the disk has one FAT.
struct CopyCase {
    const char* label;
    std::function<void(FatImageBuilder&, Faults&)> damage;
    std::string warning;    // after "disk.img: "; empty: none
    std::string fileDamage; // in the file's damage; empty: it reads soundly
    Bytes bytes = kSong;
    std::vector<std::uint32_t> clusters = {2, 3, 4};
    BootFields fields = {};
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label for a failing
// row instead of the struct's raw bytes.
void PrintTo(const CopyCase& row, std::ostream* out) {
    *out << row.label;
}

const std::string kFromSecond =
    "1 sector of its first FAT could not be read, so the entries there come from its second FAT";
const std::string kLost =
    "1 sector of its FAT could not be read in any copy, so files whose clusters they list stop there";
// Expected too when one copy is marked damaged and the other fails to read: doubtful entries are
// still followed, lost ones are not.
const std::string kAsRead = "1 sector of its FAT came off the disk damaged in every copy, as the image records; the "
                            "entries there are used as read";
// Cluster 2 itself is named by the root entry, so its 1,024 bytes are still read; what is lost is
// the step to the next cluster.
const std::string kLostEntry =
    "its cluster chain breaks at cluster 2: the FAT sector that holds its entry could not be read";

const CopyCase kCopyCases[] = {
    {"both copies sound", [](FatImageBuilder&, Faults&) {}, "", ""},
    {"first copy holds the bad-sector text",
     [](FatImageBuilder& i, Faults&) { i.WriteAt(kFirstFat, BadSectorMarker(512)); }, kFromSecond, ""},
    {"first copy fails to read",
     [](FatImageBuilder&, Faults& f) {
         // One failing byte costs the whole 512-byte sector, which is the unit that the warning
         // counts.
         f.failing.push_back({kFirstFat + 100, 1});
     },
     kFromSecond, ""},
    {"first copy marked damaged by the image",
     [](FatImageBuilder& i, Faults& f) {
         // Byte 4 is shared by the entries of clusters 2 and 3. With 0x77 there, entry 2 reads
         // 0x703 instead of 3, far past the disk's last cluster, so the file reads soundly only if
         // the second copy is used.
         i.WriteAt(kFirstFat + 4, {0x77}); // what a checksum error may leave
         f.damaged.push_back({kFirstFat, 512});
     },
     kFromSecond, ""},
    {"first copy's first sector zero-filled by dd",
     [](FatImageBuilder& i, Faults&) { i.WriteAt(kFirstFat, Bytes(512, 0)); }, kFromSecond, ""},
    {"first copy's first sector without its media byte, and the second's too",
     [](FatImageBuilder& i, Faults&) {
         // Only the first byte is cleared and the entries stay, so this sector must not count as
         // zero-filled like the one in the row above. Both copies change alike and so do not
         // differ.
         i.WriteAt(kFirstFat, {0x00});
         i.WriteAt(kSecondFat, {0x00});
     },
     "", ""},
    {"both copies hold the bad-sector text",
     [](FatImageBuilder& i, Faults&) {
         i.WriteAt(kFirstFat, BadSectorMarker(512));
         i.WriteAt(kSecondFat, BadSectorMarker(512));
     },
     kLost, kLostEntry, Prefix(1024)},
    {"both copies fail to read",
     [](FatImageBuilder&, Faults& f) {
         f.failing.push_back({kFirstFat, 512});
         f.failing.push_back({kSecondFat, 512});
     },
     kLost, kLostEntry, Prefix(1024)},
    {"the only copy holds the bad-sector text",
     [](FatImageBuilder& i, Faults&) { i.WriteAt(kFirstFat, BadSectorMarker(512)); },
     "1 sector of its FAT could not be read, and it has no copy, so files whose clusters they list stop there",
     kLostEntry,
     Prefix(1024),
     {2, 3, 4},
     BootFields{.fatCount = 1}},
    {"both copies marked damaged: used as read",
     [](FatImageBuilder&, Faults& f) {
         f.damaged.push_back({kFirstFat, 512});
         f.damaged.push_back({kSecondFat, 512});
     },
     kAsRead, ""},
    {"first copy marked damaged, second unreadable: used as read",
     [](FatImageBuilder&, Faults& f) {
         f.damaged.push_back({kFirstFat, 512});
         f.failing.push_back({kSecondFat, 512});
     },
     kAsRead, ""},
    {"first copy fails to read, second marked damaged: used as read",
     [](FatImageBuilder&, Faults& f) {
         f.failing.push_back({kFirstFat, 512});
         f.damaged.push_back({kSecondFat, 512});
     },
     kAsRead, ""},
    // Cluster 341's entry is bytes 511 and 512 of the FAT: its second byte is in the lost sector.
    {"entry straddling into a lost sector",
     [](FatImageBuilder& i, Faults&) {
         // Cluster 340's entry is bytes 510 and 511, still in the sound sector, so the chain
         // reaches 341 and two clusters, 2,048 bytes, are read.
         i.WriteAt(kFirstFat + 512, BadSectorMarker(512));
         i.WriteAt(kSecondFat + 512, BadSectorMarker(512));
     },
     kLost,
     "its cluster chain breaks at cluster 341: the FAT sector that holds its entry could not be read",
     Prefix(2048),
     {340, 341, 342}},
    {"each copy unreadable where the other is sound",
     [](FatImageBuilder& i, Faults&) {
         // The chain needs both copies: entry 2 lies in the first FAT sector, sound in the first
         // copy, and entry 400, at bytes 600 and 601, in the second sector, sound in the second
         // copy.
         i.WriteAt(kFirstFat + 512, BadSectorMarker(512));
         i.WriteAt(kSecondFat, BadSectorMarker(512));
     },
     kFromSecond + "; 1 sector of its second FAT could not be read (the first is sound there)",
     "",
     kSong,
     {2, 400, 401}},
    {"copies that differ: the first is used",
     [](FatImageBuilder& i, Faults&) {
         // Had the second copy been used, the chain would break at cluster 2. The write at byte
         // 1,000 falls in the next FAT sector, which makes two that differ.
         i.WriteAt(kSecondFat + 3, {0x00, 0x00, 0x00}); // clusters 2 and 3 free in the second copy
         i.WriteAt(kSecondFat + 1000, {0x12});
     },
     "its first and second FATs differ in 2 sectors; the first is used", ""},
};

class FatCopies : public ::testing::TestWithParam<CopyCase> {};

// The warning is compared whole, so an extra or missing note fails the row; the file's damage is
// only searched for the row's text. The bytes are compared in each row, also when the chain
// breaks.
TEST_P(FatCopies, GiveEveryEntryThatOneOfThemHolds) {
    const CopyCase& row = GetParam();
    FatImageBuilder builder(row.fields);
    builder.AddFile("TNB00000.SNG", kSong, row.clusters);
    Faults faults;
    // The damage comes after the file is added, so that it lands on finished FAT entries, and
    // before the image is opened.
    row.damage(builder, faults);

    auto image = FatImage::Open(std::make_unique<FaultyImage>(std::make_unique<MemoryImageReader>(builder.Bytes()),
                                                              faults.failing, faults.damaged),
                                "disk.img");
    ASSERT_TRUE(image) << ErrorText(image);
    EXPECT_EQ(WarningText(**image), row.warning.empty() ? "" : "disk.img: " + row.warning);
    const auto file = (*image)->ReadFile("tnb00000.sng");
    ASSERT_TRUE(file.has_value()) << ErrorText(file);
    if (row.fileDamage.empty())
        EXPECT_EQ(DamageText(*file), "");
    else
        EXPECT_NE(DamageText(*file).find(row.fileDamage), std::string::npos) << DamageText(*file);
    EXPECT_EQ(file->bytes, row.bytes);
}

INSTANTIATE_TEST_SUITE_P(Rows, FatCopies, ::testing::ValuesIn(kCopyCases), CaseLabel<CopyCase>);

} // namespace
} // namespace tembrix
