// A floppy image whose boot sector is lost is read as the standard floppy
// its size and media byte say it is, and says so.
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

// 2500 bytes fill two 1024-byte clusters and part of a third, which matches the chain 2, 3, 4 that
// Floppy gives the file.
const Bytes kSong(2500, 0xA5);

// The builder's default geometry is the standard 720K floppy's: FATs at 512
// and 2048.
struct Disk {
    Bytes bytes;
    // A read that touches a failing range is refused, while a damaged range still delivers its
    // bytes and is only marked.
    std::vector<FaultyImage::Range> failing;
    std::vector<FaultyImage::Range> damaged;
};

Disk Floppy() {
    FatImageBuilder builder;
    builder.AddFile("TNB00000.SNG", kSong, {2, 3, 4});
    return {builder.Bytes(), {}, {}};
}

// Overwrites in place and does not grow the image, so offset plus the new bytes must fit inside
// it.
void Fill(Bytes& bytes, std::size_t offset, const Bytes& with) {
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Takes the disk by value and returns it, so these helpers can be nested to combine several kinds
// of harm.
Disk Zeroed(std::size_t offset, std::size_t size, Disk disk = Floppy()) {
    Fill(disk.bytes, offset, Bytes(size, 0));
    return disk;
}

Disk Resized(std::size_t size, Disk disk) {
    disk.bytes.resize(size, 0);
    return disk;
}

Disk Failing(FaultyImage::Range range) {
    Disk disk = Floppy();
    disk.failing.push_back(range);
    return disk;
}

Disk MarkedDamaged(FaultyImage::Range range, Disk disk = Floppy()) {
    disk.damaged.push_back(range);
    return disk;
}

enum class Outcome { Reads, Refused };

// The disk is a function, so each case builds its own image when it runs. For Reads the text must
// match the whole warning after the file name; for Refused it need only occur in the error's
// detail.
struct LostBootCase {
    const char* label;
    std::function<Disk()> disk;
    Outcome outcome;
    std::string text; // the warning after "disk.img: ", or the error's detail
};

void PrintTo(const LostBootCase& row, std::ostream* out) {
    *out << row.label;
}

// The size and the media byte are fixed in the words, so this suits only rows whose image is a
// standard 720K floppy.
std::string AsStandard(const std::string& why) {
    return "its boot sector cannot be read (" + why +
           "), so it is read as a standard 720K floppy, as its size and the media byte 0xF9 of its FAT say";
}

// The rows separate a boot sector that cannot be read, which the standard layout may replace, from
// one that reads but is wrong. Zeroing bytes 11 and 12 alone leaves the rest of the sector in
// place, so that row is refused for its field and not taken for a lost sector.
const LostBootCase kLostBootCases[] = {
    {"boot sector of zeros", [] { return Zeroed(0, 512); }, Outcome::Reads, AsStandard("it is all zeros")},
    {"boot sector of the bad-sector text",
     [] {
         Disk disk = Floppy();
         Fill(disk.bytes, 0, BadSectorMarker(512));
         return disk;
     },
     Outcome::Reads, AsStandard("it holds the imager's bad-sector text")},
    {"boot sector that fails to read",
     [] {
         // One failing byte inside the boot sector is enough to make the whole sector count as
         // undelivered.
         return Failing({11, 1});
     },
     Outcome::Reads, AsStandard("the image could not deliver it")},
    {"boot sector marked damaged, its fields garbled",
     [] {
         Disk disk = Floppy();
         // Sectors per cluster must be a power of two, so 3 makes the fields unusable and only the
         // damage mark tells why.
         disk.bytes[13] = 3; // sectors per cluster
         return MarkedDamaged({0, 512}, disk);
     },
     Outcome::Reads, AsStandard("the image marks it damaged")},
    {"boot sector marked damaged, its fields sound",
     [] {
         // Even with sound fields the mark decides, because the image has a standard size and a
         // standard layout can stand in.
         return MarkedDamaged({0, 512});
     },
     Outcome::Reads, AsStandard("the image marks it damaged")},
    {"boot sector marked damaged, fields sound, image of no standard size",
     [] {
         // The extra 512 bytes make 737,792, which is no standard size. With no layout to stand
         // in, the marked boot sector is used after all, and the warning tells both the mark and
         // the difference in size.
         return MarkedDamaged({0, 512}, Resized(737280 + 512, Floppy()));
     },
     Outcome::Reads,
     "the image marks its boot sector damaged; the image is 737792 bytes, but its boot sector describes 737280 (1440 "
     "sectors of 512 bytes)"},
    {"media byte in the second FAT only", [] { return Zeroed(0, 1024); }, Outcome::Reads,
     AsStandard("it is all zeros") +
         "; 1 sector of its first FAT could not be read, so the entries there come from its "
         "second FAT"},

    {"media byte in neither FAT",
     [] {
         Disk disk = Zeroed(0, 1024);
         // Zeroing 1024 bytes already cleared the start of the first FAT at 512. Changing the
         // first byte of the second at 2048 leaves neither copy with 0xF9.
         disk.bytes[2048] = 0xF0;
         return disk;
     },
     Outcome::Refused,
     "its boot sector cannot be read (it is all zeros), and its FAT does not start with the media byte 0xF9 of a "
     "standard 720K floppy"},
    {"a sector longer than a floppy", [] { return Resized(737280 + 512, Zeroed(0, 512)); }, Outcome::Refused,
     "its boot sector cannot be read (it is all zeros), and at 737792 bytes it is not a standard floppy whose layout "
     "could stand in"},
    {"a sector shorter than a floppy", [] { return Resized(737280 - 512, Zeroed(0, 512)); }, Outcome::Refused,
     "at 736768 bytes it is not a standard floppy"},
    // Only a boot sector that cannot be read stands aside; a wrong one is refused as it was.
    {"boot sector of garbage", [] { return Zeroed(11, 2); }, Outcome::Refused, "bytes per sector is 0"},
};

class LostBootSectors : public ::testing::TestWithParam<LostBootCase> {};

TEST_P(LostBootSectors, AreStoodInForByTheStandardFloppyOfTheImagesSize) {
    const LostBootCase& row = GetParam();
    Disk disk = row.disk();
    // The image in memory is wrapped so that the failing and damaged ranges apply to what FatImage
    // reads from it.
    auto image = FatImage::Open(
        std::make_unique<FaultyImage>(std::make_unique<MemoryImageReader>(disk.bytes), disk.failing, disk.damaged),
        "disk.img");
    if (row.outcome == Outcome::Refused) {
        ASSERT_FALSE(image);
        EXPECT_EQ(image.error().kind, ErrorKind::NotADiskImage);
        EXPECT_EQ(image.error().path, "disk.img");
        EXPECT_NE(image.error().detail.find(row.text), std::string::npos) << image.error().detail;
        return;
    }
    ASSERT_TRUE(image) << ErrorText(image);
    // Compares the whole warning, so an extra remark about the disk would fail the row as well.
    EXPECT_EQ(WarningText(**image), "disk.img: " + row.text);
    const auto file = (*image)->ReadFile("tnb00000.sng");
    ASSERT_TRUE(file.has_value()) << ErrorText(file);
    // The loss lies under the file system and not under the song, so the file itself must come
    // back without damage.
    EXPECT_EQ(DamageText(*file), "");
    EXPECT_EQ(file->bytes, kSong);
}

INSTANTIATE_TEST_SUITE_P(Rows, LostBootSectors, ::testing::ValuesIn(kLostBootCases), CaseLabel<LostBootCase>);

} // namespace
} // namespace tembrix
