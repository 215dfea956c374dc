/*
 * Damages a small floppy image in one way per row, opens it through FatImage and checks whether
 * opening fails, reading fails or the file comes back, with the exact bytes and a note of what was
 * lost. FatImageBuilder lays out a sound disk with one song, a row's function then patches its
 * bytes, and FaultyImage adds ranges that fail to read. The separate tests after the table cover
 * what a row cannot express: how many reads the device gets, which root entries are skipped, and
 * warnings about the image as a whole.
 */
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

// 2,500 bytes: two whole clusters of a 720K floppy and part of a third.
const Bytes kSong = [] {
    Bytes bytes(2500);
    // As 7 is odd, each run of 256 bytes takes every value once. A sector of song thus has just
    // two zero bytes and cannot pass for a zero-filled one.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return bytes;
}();

// Clears from up to but not including to, in its own copy of the bytes. The upper end must lie
// within the vector: the song's last sector is cleared as 2,048 to 2,500, not to 2,560.
Bytes ZeroedRange(Bytes bytes, std::size_t from, std::size_t to) {
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to), 0);
    return bytes;
}

// The expected bytes of a file cut short. A size above the vector's own would run past its end.
Bytes Prefix(const Bytes& bytes, std::size_t size) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

// Boot sector and root entry fields are stored low byte first: 300, or 0x012C, is written as 0x2C,
// 0x01. Bits above the sixteenth are dropped.
void PatchLe16(FatImageBuilder& image, std::size_t offset, std::uint32_t value) {
    image.WriteAt(offset, {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)});
}

// The low half goes first, so 0x7FFFFFFF becomes FF FF at the offset and FF 7F two bytes on.
void PatchLe32(FatImageBuilder& image, std::size_t offset, std::uint32_t value) {
    PatchLe16(image, offset, value & 0xFFFF);
    PatchLe16(image, offset + 2, value >> 16);
}

// Shortens the builder's own bytes, while the boot sector keeps describing the full disk. A cut
// 100 bytes into cluster 700 of the chain 2, 700, 3 leaves 1,024 + 100 = 1,124 bytes of the song.
void CutImage(FatImageBuilder& image, std::size_t size) {
    image.Bytes().resize(size);
}

// The first root entry of a 720K floppy: after the boot sector and two FATs of three sectors.
constexpr std::size_t kFirstEntry = 7 * 512;

// Data starts after 1 + 2 * 20 + 32 = 73 sectors, which leaves 4,927 clusters, numbered 2 to
// 4,928. That is above FAT12's limit of 4,084, so the disk is FAT16. A cluster is 512 bytes here,
// so the song needs five instead of three.
const BootFields kFat16Fields{.sectorsPerCluster = 1, .rootEntries = 512, .totalSectors16 = 5000, .fatSectors = 20};

// Reads covers damaged files as well: a broken chain or a lost sector still yields bytes, with a
// note. ReadFails is for a file that is not listed or whose first cluster is unusable.
enum class Outcome { OpenFails, ReadFails, Reads };

// The members from bytes on have defaults, so most rows stop after text. A row that needs a later
// one has to give those before it, with {} for fields to keep the 720K floppy.
struct ImageCase {
    const char* label;
    std::function<void(FatImageBuilder&)> damage;
    Outcome outcome;
    std::string text; // in the error or the damage note; empty: the read is clean
    // Compared only when the outcome is Reads; rows that fail leave the default in place.
    Bytes bytes = kSong;
    BootFields fields = {};
    std::vector<std::uint32_t> clusters = {2, 3, 4};
    std::vector<FaultyImage::Range> failing = {}; // reads that touch these fail
};

// Without this overload GoogleTest would print a failing row as raw bytes.
void PrintTo(const ImageCase& row, std::ostream* out) {
    *out << row.label;
}

// The rows copy kSong and kFat16Fields while the table is initialised, so both must stay defined
// above it.
const ImageCase kImageCases[] = {
    {"sound file", [](FatImageBuilder&) {}, Outcome::Reads, ""},
    {"scattered clusters", [](FatImageBuilder&) {}, Outcome::Reads, "", kSong, {}, {700, 9, 714}},
    // Cluster 341's FAT12 entry is bytes 511 and 512 of the FAT.
    {"fat12 entry straddling a sector", [](FatImageBuilder&) {}, Outcome::Reads, "", kSong, {}, {341, 342, 343}},
    {"fat16 sound file", [](FatImageBuilder&) {}, Outcome::Reads, "", kSong, kFat16Fields, {2, 4000, 4928, 3, 5}},

    // Boot sector fields out of range.
    {"bytes per sector 300", [](FatImageBuilder& i) { PatchLe16(i, 11, 300); }, Outcome::OpenFails,
     "bytes per sector is 300"},
    {"bytes per sector 0", [](FatImageBuilder& i) { PatchLe16(i, 11, 0); }, Outcome::OpenFails,
     "bytes per sector is 0"},
    {"sectors per cluster 3", [](FatImageBuilder& i) { i.WriteAt(13, {3}); }, Outcome::OpenFails,
     "sectors per cluster is 3"},
    {"sectors per cluster 0", [](FatImageBuilder& i) { i.WriteAt(13, {0}); }, Outcome::OpenFails,
     "sectors per cluster is 0"},
    {"no reserved sectors", [](FatImageBuilder& i) { PatchLe16(i, 14, 0); }, Outcome::OpenFails, "no reserved sectors"},
    {"no FATs", [](FatImageBuilder& i) { i.WriteAt(16, {0}); }, Outcome::OpenFails, "number of FATs is 0"},
    {"no root entries", [](FatImageBuilder& i) { PatchLe16(i, 17, 0); }, Outcome::OpenFails,
     "root directory has no entries"},
    {"total sectors 0", [](FatImageBuilder& i) { PatchLe16(i, 19, 0); }, Outcome::OpenFails,
     "total number of sectors is 0"},
    {"FAT size 0", [](FatImageBuilder& i) { PatchLe16(i, 22, 0); }, Outcome::OpenFails, "FAT size is 0"},
    {"FATs past the total sectors", [](FatImageBuilder& i) { PatchLe16(i, 22, 0xFFFF); }, Outcome::OpenFails,
     "leaving none for data"},
    {"FAT too small for its clusters", [](FatImageBuilder& i) { PatchLe16(i, 22, 1); }, Outcome::OpenFails,
     "too small for its 715 clusters"},
    {"too many clusters for FAT16",
     [](FatImageBuilder& i) {
         // One sector per cluster makes the count as large as it can be: 0x7FFFFFFF sectors less 1
         // + 2 * 65,535 + 7 leave 2,147,352,569 clusters, where FAT16 ends at 65,524.
         i.WriteAt(13, {1});
         // A 16-bit total of zero hands over to the 32-bit total at offset 32, the only field that
         // can hold so large a number.
         PatchLe16(i, 19, 0);
         PatchLe32(i, 32, 0x7FFFFFFF);
         // Even the largest FAT size holds only 16,776,960 entries of 16 bits, too few for these
         // clusters, yet the error expected is the one about their number.
         PatchLe16(i, 22, 0xFFFF);
     },
     Outcome::OpenFails, "too many for FAT12 or FAT16"},
    {"all 0xFF", [](FatImageBuilder& i) { std::fill(i.Bytes().begin(), i.Bytes().end(), 0xFF); }, Outcome::OpenFails,
     "bytes per sector is 65535"},

    // Short images.
    {"shorter than a boot sector", [](FatImageBuilder& i) { CutImage(i, 100); }, Outcome::OpenFails,
     "too small to hold a boot sector"},
    {"ends inside its FAT", [](FatImageBuilder& i) { CutImage(i, 1000); }, Outcome::OpenFails,
     "ends at byte 1000, inside its FAT"},
    {"ends inside its root directory", [](FatImageBuilder& i) { CutImage(i, 5000); }, Outcome::OpenFails,
     "inside its root directory"},
    {"clusters past the end of a short image", [](FatImageBuilder& i) { CutImage(i, i.ClusterOffset(4)); },
     Outcome::Reads, "TNB00000.SNG: cluster 4 lies past the end of the image", Prefix(kSong, 2048)},
    // The file's last 452 bytes start cluster 4.
    {"cut one byte short of the file's end", [](FatImageBuilder& i) { CutImage(i, i.ClusterOffset(4) + 451); },
     Outcome::Reads, "TNB00000.SNG: cluster 4 runs past the end of the image, which is cut short", Prefix(kSong, 2499)},
    {"cut at the file's end", [](FatImageBuilder& i) { CutImage(i, i.ClusterOffset(4) + 452); }, Outcome::Reads, ""},
    // Nothing after the cut is placed, though cluster 3 lies before it.
    {"cut inside a cluster, a later cluster before the cut",
     [](FatImageBuilder& i) { CutImage(i, i.ClusterOffset(700) + 100); },
     Outcome::Reads,
     "cluster 700 runs past the end of the image",
     Prefix(kSong, 1124),
     {},
     {2, 700, 3}},
    {"cut at a cluster, a later cluster before the cut",
     [](FatImageBuilder& i) { CutImage(i, i.ClusterOffset(700)); },
     Outcome::Reads,
     "cluster 700 lies past the end of the image",
     Prefix(kSong, 1024),
     {},
     {2, 700, 3}},

    // Root directory entries.
    {"first cluster 0", [](FatImageBuilder& i) { PatchLe16(i, kFirstEntry + 26, 0); }, Outcome::ReadFails,
     "starts at cluster 0"},
    {"first cluster past the last", [](FatImageBuilder& i) { PatchLe16(i, kFirstEntry + 26, 715); }, Outcome::ReadFails,
     "starts at cluster 715, outside the disk's clusters 2 to 714"},
    {"never-used entry ends the directory", [](FatImageBuilder& i) { i.WriteAt(kFirstEntry, {0x00}); },
     Outcome::ReadFails, "no tnb00000.sng"},
    {"size past the image", [](FatImageBuilder& i) { PatchLe32(i, kFirstEntry + 28, 0xFFFFFFFF); }, Outcome::Reads,
     "holds 3 clusters, short of the 4194304",
     [] {
         // The size claims 4,194,304 clusters but the chain has three, so the chain bounds the
         // read: 3,072 bytes, of which the 572 after the song are the zeros that fill its last
         // cluster.
         Bytes whole = kSong;
         whole.resize(3072, 0);
         return whole;
     }()},

    // Cluster chains.
    {"chain loops onto itself", [](FatImageBuilder& i) { i.SetFatEntry(3, 3); }, Outcome::Reads,
     "loops back to cluster 3", Prefix(kSong, 2048)},
    {"two-cluster cycle", [](FatImageBuilder& i) { i.SetFatEntry(3, 2); }, Outcome::Reads, "loops back to cluster 2",
     Prefix(kSong, 2048)},
    {"long cycle after the file's end",
     [](FatImageBuilder& i) {
         // The chain runs through each cluster from 2 to 714 before it turns back. The song is
         // complete after cluster 4, so its bytes are whole, and the loop is reported only because
         // the chain is followed beyond the file's size.
         for (std::uint32_t c = 4; c < 714; ++c) i.SetFatEntry(c, c + 1);
         i.SetFatEntry(714, 2);
     },
     Outcome::Reads, "loops back to cluster 2"},
    {"next cluster free", [](FatImageBuilder& i) { i.SetFatEntry(3, 0); }, Outcome::Reads,
     "breaks at cluster 3: the FAT marks it free", Prefix(kSong, 2048)},
    {"next cluster reserved 1", [](FatImageBuilder& i) { i.SetFatEntry(2, 1); }, Outcome::Reads,
     "holds the reserved value 0x1", Prefix(kSong, 1024)},
    {"next cluster reserved 0xFF0", [](FatImageBuilder& i) { i.SetFatEntry(2, 0xFF0); }, Outcome::Reads,
     "holds the reserved value 0xFF0", Prefix(kSong, 1024)},
    {"next cluster bad 0xFF7", [](FatImageBuilder& i) { i.SetFatEntry(2, 0xFF7); }, Outcome::Reads,
     "breaks at cluster 2: the FAT marks it bad", Prefix(kSong, 1024)},
    {"next cluster past the last", [](FatImageBuilder& i) { i.SetFatEntry(2, 715); }, Outcome::Reads,
     "points to cluster 715, past the last cluster 714", Prefix(kSong, 1024)},
    {"fat16 next cluster bad 0xFFF7",
     [](FatImageBuilder& i) { i.SetFatEntry(4000, 0xFFF7); },
     Outcome::Reads,
     "breaks at cluster 4000: the FAT marks it bad",
     Prefix(kSong, 1024),
     kFat16Fields,
     {2, 4000, 4928, 3, 5}},
    {"chain shorter than the size", [](FatImageBuilder& i) { i.SetFatEntry(3, kEndOfChain); }, Outcome::Reads,
     "holds 2 clusters, short of the 3", Prefix(kSong, 2048)},
    {"chain longer than the size",
     [](FatImageBuilder& i) {
         // Cluster 5 is chained but lies beyond the 2,500 bytes of the file. It shows in the note
         // and adds nothing to the bytes.
         i.SetFatEntry(4, 5);
         i.SetFatEntry(5, kEndOfChain);
     },
     Outcome::Reads, "runs 4 clusters, more than the 3"},

    // Imager damage.
    {"bad-sector marker over a sector", [](FatImageBuilder& i) { i.WriteAt(i.ClusterOffset(3), BadSectorMarker(512)); },
     Outcome::Reads, "TNB00000.SNG: 1 sector could not be read by the imager (zero-filled)",
     ZeroedRange(kSong, 1024, 1536)},
    {"bad-sector marker over the file's last sector",
     [](FatImageBuilder& i) { i.WriteAt(i.ClusterOffset(4), BadSectorMarker(512)); }, Outcome::Reads,
     "1 sector could not be read", ZeroedRange(kSong, 2048, 2500)},
    // Cluster 3 is sectors 16 and 17 of the image.
    {"a sector that fails to read",
     [](FatImageBuilder&) {},
     Outcome::Reads,
     "TNB00000.SNG: 1 sector could not be read (zero-filled)",
     ZeroedRange(kSong, 1024, 1536),
     {},
     {2, 3, 4},
     {{16 * 512 + 7, 1}}},
    {"two sectors that fail to read",
     [](FatImageBuilder&) {},
     Outcome::Reads,
     "TNB00000.SNG: 2 sectors could not be read (zero-filled)",
     ZeroedRange(kSong, 1024, 2048),
     {},
     {2, 3, 4},
     {{16 * 512, 1}, {17 * 512 + 511, 1}}},
    {"marker text in part of a sector is data",
     [](FatImageBuilder& i) { i.WriteAt(i.ClusterOffset(3), Prefix(BadSectorMarker(512), 496)); }, Outcome::Reads, "",
     [] {
         // Only 496 of the sector's 512 bytes hold marker text and the last 16 are still song, so
         // the sector is kept as data. The file's second cluster, where it lies, starts at byte
         // 1,024.
         Bytes bytes = kSong;
         const Bytes marker = BadSectorMarker(496);
         std::copy(marker.begin(), marker.end(), bytes.begin() + 1024);
         return bytes;
     }()},
};

class FatImageTest : public ::testing::TestWithParam<ImageCase> {};

// Each row goes through opening, then reading, and leaves at the stage where it is expected to
// fail. Errors and damage notes are searched for the row's text, so the rest of their wording is
// free to change.
TEST_P(FatImageTest, ReadsWhatIsSoundAndNamesWhatIsNot) {
    const ImageCase& c = GetParam();
    FatImageBuilder builder(c.fields);
    builder.AddFile("TNB00000.SNG", kSong, c.clusters);
    // Runs after AddFile because many rows patch the root entry and the FAT entries that it
    // writes.
    c.damage(builder);

    auto image = FatImage::Open(
        std::make_unique<FaultyImage>(std::make_unique<MemoryImageReader>(builder.Bytes()), c.failing), "fixture.img");
    if (c.outcome == Outcome::OpenFails) {
        ASSERT_FALSE(image);
        const std::string error = ErrorText(image);
        // An error from opening has to name the image, whatever else it says.
        EXPECT_NE(error.find("fixture.img"), std::string::npos) << error;
        EXPECT_NE(error.find(c.text), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(image) << ErrorText(image);
    const auto file = (*image)->ReadFile("tnb00000.sng");
    if (c.outcome == Outcome::ReadFails) {
        ASSERT_FALSE(file.has_value());
        const std::string error = ErrorText(file);
        EXPECT_NE(error.find(c.text), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(file.has_value()) << ErrorText(file);
    // A search for an empty text would succeed on any note, so a clean read is checked by
    // comparing with the empty string.
    if (c.text.empty())
        EXPECT_EQ(DamageText(*file), "");
    else
        EXPECT_NE(DamageText(*file).find(c.text), std::string::npos) << DamageText(*file);
    // Checked for damaged files too, so that the note and the bytes have to agree on what was
    // lost.
    EXPECT_EQ(file->bytes, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Images, FatImageTest, ::testing::ValuesIn(kImageCases), CaseLabel<ImageCase>);

// A device with one sector it cannot read: every read that takes in that
// sector fails, as a whole. It counts the reads it is asked for.
class DeviceWithABadSector final : public ImageReader {
public:
    // badSector is the byte offset at which the sector starts, not a sector number.
    DeviceWithABadSector(Bytes bytes, std::uint64_t badSector) : image_(std::move(bytes)), bad_(badSector) {}
    std::uint64_t Size() const override { return image_.Size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        // Counted before the refusal, so failed attempts are included.
        ++reads;
        // Two half-open ranges overlap when each starts before the other ends. With the bad sector
        // at 8,192, a read from 7,168 of 2,500 bytes fails, while one that starts at 8,704 goes
        // through.
        if (offset < bad_ + 512 && bad_ < offset + out.size()) return false;
        return image_.ReadAt(offset, out);
    }
    int reads = 0;

private:
    MemoryImageReader image_;
    std::uint64_t bad_;
};

// Counts reads on a sound device, then checks that one bad sector costs only its own 512 bytes
// although the device refuses the whole of a larger read. To pass, the reader has to go back for
// the sectors around it in smaller reads.
TEST(FatImage, ReadsAFileInOneGoAndAroundASectorTheDeviceCannotRead) {
    FatImageBuilder builder;
    builder.AddFile("TNB00000.SNG", kSong, {2, 3, 4});
    for (const bool damaged : {false, true}) {
        // The undamaged round puts the bad sector at the image's end, where no read inside the
        // image overlaps it.
        const std::uint64_t badSector = damaged ? builder.ClusterOffset(3) : builder.Bytes().size();
        auto device = std::make_unique<DeviceWithABadSector>(builder.Bytes(), badSector);
        // Taken before the move below, which passes on ownership but leaves the object where it
        // is. The reference holds as long as the opened image keeps the device.
        DeviceWithABadSector& reads = *device;
        auto image = FatImage::Open(std::move(device), "fixture.img");
        ASSERT_TRUE(image) << ErrorText(image);
        // Opening makes reads of its own, so they are subtracted before the file's reads are
        // judged.
        const int opening = reads.reads;
        const auto file = (*image)->ReadFile("tnb00000.sng");
        ASSERT_TRUE(file.has_value()) << ErrorText(file);
        if (!damaged) {
            EXPECT_EQ(reads.reads - opening, 1) << "three clusters in a row";
            EXPECT_EQ(DamageText(*file), "");
            EXPECT_EQ(file->bytes, kSong);
        } else {
            EXPECT_EQ(DamageText(*file), "TNB00000.SNG: 1 sector could not be read (zero-filled)");
            // Cluster 3 has two sectors and only the first is bad; the second, from byte 1,536 of
            // the file, must come through.
            EXPECT_EQ(file->bytes, ZeroedRange(kSong, 1024, 1536));
        }
    }
}

// The four skipped entries carry the song's name and are added ahead of it. If one were taken for
// a file, the lookup could end at cluster 9 instead of the song.
TEST(FatImage, SkipsEntriesThatAreNotPlainFiles) {
    FatImageBuilder builder;
    auto entry = [](std::uint8_t first, std::uint8_t attributes) {
        Bytes raw(32, 0);
        const std::string name = "TNB00000SNG";
        std::copy(name.begin(), name.end(), raw.begin());
        // Replaces the T of the name, which is how a deleted entry is marked; the other entries
        // pass T and keep the name intact.
        raw[0] = first;
        raw[11] = attributes;
        raw[26] = 9; // cluster 9: garbage if read
        raw[28] = 16;
        return raw;
    };
    builder.AddRawEntry(entry(0xE5, 0x20)); // deleted
    builder.AddRawEntry(entry('T', 0x08));  // volume label
    builder.AddRawEntry(entry('T', 0x0F));  // long-name part
    builder.AddRawEntry(entry('T', 0x10));  // directory
    builder.AddFile("TNB00000.SNG", kSong, {2, 3, 4});
    builder.AddFile("MC500DIR.TNB", {1, 2, 3}, {5});

    auto opened = FatImage::Open(std::make_unique<MemoryImageReader>(builder.Bytes()), "fixture.img");
    ASSERT_TRUE(opened) << ErrorText(opened);
    FatImage& image = **opened;
    // The image stores the name in capitals, so all three spellings must find the same file.
    for (const char* name : {"tnb00000.sng", "TNB00000.SNG", "Tnb00000.Sng"}) {
        const auto file = image.ReadFile(name);
        ASSERT_TRUE(file.has_value()) << name << ": " << ErrorText(file);
        EXPECT_EQ(file->bytes, kSong) << name;
    }
    const auto directory = image.ReadFile("mc500dir.tnb");
    ASSERT_TRUE(directory.has_value()) << ErrorText(directory);
    EXPECT_EQ(directory->bytes, (Bytes{1, 2, 3}));
    // A file inside an image has no path of its own on the host.
    EXPECT_EQ(image.HostPath("mc500dir.tnb"), "");
    // Skipped entries are ordinary on a disk and must not cause a warning.
    EXPECT_EQ(WarningText(image), "");
}

// A size mismatch is a warning, not an error. The shorter image lacks just 1,024 bytes, the disk's
// last cluster, which the song does not use, so the file is whole in each case.
TEST(FatImage, WarnsWhenTheImageSizeDoesNotMatchItsBootSector) {
    const struct {
        const char* label;
        std::ptrdiff_t change;
        const char* text;
    } cases[] = {
        {"longer", 512, "the image is 737792 bytes, but its boot sector describes 737280 (1440 sectors of 512 bytes)"},
        {"shorter", -1024,
         "the image is 736256 bytes, but its boot sector describes 737280 (1440 sectors of 512 bytes)"},
        {"exact", 0, ""},
    };
    for (const auto& c : cases) {
        FatImageBuilder builder;
        builder.AddFile("TNB00000.SNG", kSong, {2, 3, 4});
        // The change can be negative, so the sum is made in a signed type before it becomes a size
        // again.
        builder.Bytes().resize(
            static_cast<std::size_t>(static_cast<std::ptrdiff_t>(builder.Bytes().size()) + c.change));
        auto opened = FatImage::Open(std::make_unique<MemoryImageReader>(builder.Bytes()), "disk.img");
        ASSERT_TRUE(opened) << c.label << ": " << ErrorText(opened);
        FatImage& image = **opened;
        // The text is a plain pointer, so emptiness is read from its first character.
        if (*c.text == '\0')
            EXPECT_EQ(WarningText(image), "") << c.label;
        else
            EXPECT_EQ(WarningText(image), std::string("disk.img: ") + c.text) << c.label;
        const auto file = image.ReadFile("tnb00000.sng");
        ASSERT_TRUE(file.has_value()) << c.label;
        EXPECT_EQ(file->bytes, kSong) << c.label;
    }
}

// Both notes share one line under a single path, the FAT's before the root directory's. The song's
// root entry and its FAT entries lie in other sectors, so it still reads whole.
TEST(FatImage, WarnsOfUnreadableSectorsInItsFatAndRootDirectory) {
    FatImageBuilder builder;
    builder.AddFile("TNB00000.SNG", kSong, {2, 3, 4});
    builder.WriteAt(3 * 512, BadSectorMarker(512));  // the first FAT's last sector, clusters 682 on
    builder.WriteAt(13 * 512, BadSectorMarker(512)); // the root directory's last sector
    auto image = FatImage::Open(std::make_unique<MemoryImageReader>(builder.Bytes()), "disk.img");
    ASSERT_TRUE(image) << ErrorText(image);
    EXPECT_EQ(WarningText(**image), "disk.img: 1 sector of its first FAT could not be read, so the entries there come "
                                    "from its second FAT; 1 sector of its root directory could not be read, so files "
                                    "listed there are missing");
    const auto file = (*image)->ReadFile("tnb00000.sng");
    ASSERT_TRUE(file.has_value()) << ErrorText(file);
    EXPECT_EQ(file->bytes, kSong);
}

// Unlike a never-used entry, a lost sector must not end the listing, or the seventeenth file would
// vanish with the first sixteen. Both forms of loss, marker text and a failed read, have to give
// the same result.
TEST(FatImage, ARootDirectorySectorThatCannotBeReadHidesOnlyItsOwnFiles) {
    // Sixteen entries a sector: the seventeenth file is listed in the second.
    FatImageBuilder builder;
    // The names run from TNB00010 to TNB00026, so the number has two digits throughout and the
    // name stays at eight characters. File i is the single byte i in cluster 2 + i.
    for (std::uint32_t i = 0; i < 17; ++i)
        builder.AddFile("TNB000" + std::to_string(10 + i) + ".SNG", {static_cast<std::uint8_t>(i)}, {2 + i});
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "bad-sector text" : "read error");
        // A fresh copy for each round keeps the marker text out of the other one.
        Bytes bytes = builder.Bytes();
        std::vector<FaultyImage::Range> failing;
        if (marked)
            std::copy_n(BadSectorMarker(512).begin(), 512, bytes.begin() + kFirstEntry);
        else
            failing.push_back({kFirstEntry, 1});
        auto image = FatImage::Open(std::make_unique<FaultyImage>(std::make_unique<MemoryImageReader>(bytes), failing),
                                    "disk.img");
        ASSERT_TRUE(image) << ErrorText(image);
        EXPECT_EQ(WarningText(**image),
                  "disk.img: 1 sector of its root directory could not be read, so files listed there are missing");
        // A file listed in the lost sector is simply not found: the read gives an error, not a
        // file with damage.
        EXPECT_EQ(ErrorText((*image)->ReadFile("tnb00010.sng")), "no tnb00010.sng in disk.img");
        const auto last = (*image)->ReadFile("tnb00026.sng");
        ASSERT_TRUE(last.has_value()) << ErrorText(last);
        // One byte of value 16, from i = 16, and not sixteen bytes: braces make it a list of
        // elements.
        EXPECT_EQ(last->bytes, Bytes{16});
    }
}

} // namespace
} // namespace tembrix
