// Whatever the damage, what a copy on the disk still holds converts as it
// does from the undamaged disk: the same songs under the same names, and
// the same MIDI files, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "conversion/describe.h"
#include "conversion/native_platform.h"
#include "conversion/song_conversion.h"
#include "disk/fat_image.h"
#include "disk/folder_disk.h"
#include "disk/image_reader.h"
#include "disk/song_list.h"
#include "tests/disk/case_label.h"
#include "tests/disk/disk_compare.h"
#include "tests/disk/error_text.h"
#include "tests/disk/faulty_image.h"
#include "tests/support/fat_image_builder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/partition_table_writer.h"
#include "tests/support/temp_folder.h"
#include "tools/directory_writer.h"

namespace tembrix {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kDemoFolder = TEMBRIX_SOURCE_DIR "/examples/demo-disk";
const std::string kDemoImage = TEMBRIX_SOURCE_DIR "/examples/demo-disk.img";

// The demo image is a 720K floppy: boot sector, then FATs at 512 and 2048.
constexpr std::size_t kFirstFat = 512;
// The FATs lie 2048 - 512 = 1536 bytes apart, three sectors each, so damage to one sector of the
// first leaves its twin in the second intact.
constexpr std::size_t kSecondFat = 2048;

// The defaulted equality compares the damage text as well as slot, name and MIDI, so a song that
// converts to the right bytes but is reported damaged still fails the comparison.
struct SongOut {
    int slot;
    std::string name;
    Bytes midi;
    std::string damage;
    bool operator==(const SongOut&) const = default;
};

// GoogleTest finds this overload by argument lookup; it prints the MIDI size in place of a long
// byte dump.
void PrintTo(const SongOut& song, std::ostream* out) {
    *out << "slot " << song.slot << " \"" << song.name << "\", " << song.midi.size() << " bytes"
         << (song.damage.empty() ? "" : ", damaged: " + song.damage);
}

struct DiskOut {
    std::vector<std::string> warnings;
    std::vector<SongOut> songs;
};

// Every song of `disk` through the conversion service, into memory.
DiskOut ConvertEverySong(DiskSource& disk) {
    // Failures are recorded without stopping: a disk that will not open gives an empty result, and
    // a song that will not convert is left out, so the later comparison of song lists sees the gap
    // too.
    DiskOut out;
    const Expected<DiskConversion> conversion = DiskConversion::Open(NativePlatform(), disk);
    if (!conversion) {
        ADD_FAILURE() << Describe(conversion.error());
        return out;
    }
    out.warnings = DescribeWarnings(*conversion);
    NoProgress status;
    for (const SongSlot& slot : conversion->Songs()) {
        // With a memory destination the MIDI comes back in the result, so no output files need
        // cleaning up between rows.
        const ConversionResult result = conversion->Convert(status, {}, slot.slotIndex, Destination::Memory());
        if (!result) {
            ADD_FAILURE() << Describe(result.error());
            continue;
        }
        out.songs.push_back(
            {slot.slotIndex, slot.name, result->midi, DescribeDamage(result->damage, result->damagedFile)});
    }
    return out;
}

// The static is filled on first use and shared by the tests of this process, so the demo image is
// converted once. If opening it fails, that is reported on the first call; later callers get an
// empty DiskOut, which the row test's minimum song count catches.
const DiskOut& Undamaged() {
    static const DiskOut converted = [] {
        auto disk = OpenDisk(NativePlatform(), kDemoImage);
        EXPECT_TRUE(disk) << ErrorText(disk);
        return disk ? ConvertEverySong(**disk) : DiskOut{};
    }();
    return converted;
}

// Works on its own copy, so the caller's bytes stay as they were. It overwrites and never grows
// the buffer: offset plus the size of `with` must not exceed the size of `bytes`.
Bytes Written(Bytes bytes, std::size_t offset, const Bytes& with) {
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

std::unique_ptr<ImageReader> InMemory(Bytes bytes) {
    return std::make_unique<MemoryImageReader>(std::move(bytes));
}

// Ranges are a byte offset and a length. Those in `failing` cannot be read at all; those in
// `damaged` still deliver their bytes but are marked as bad.
std::unique_ptr<ImageReader> Faulty(Bytes bytes, std::vector<FaultyImage::Range> failing,
                                    std::vector<FaultyImage::Range> damaged = {}) {
    return std::make_unique<FaultyImage>(InMemory(std::move(bytes)), std::move(failing), std::move(damaged));
}

struct DamageCase {
    const char* label;
    // Builds the image when the test runs, from the demo image's bytes, so the table itself reads
    // no file at start-up.
    std::function<std::unique_ptr<ImageReader>(const Bytes& demo)> image;
    std::string warning; // after "damaged.img: "; empty: none
};

void PrintTo(const DamageCase& row, std::ostream* out) {
    *out << row.label;
}

const std::string kFromSecond =
    "1 sector of its first FAT could not be read, so the entries there come from its second FAT";
const std::string kAsStandard =
    "so it is read as a standard 720K floppy, as its size and the media byte 0xF9 of its FAT say";

// Each row damages the demo image or wraps it in partitions, and names the one warning expected.
// The songs have no column, since they must match the undamaged disk whatever the row does.
const DamageCase kDamageCases[] = {
    {"first FAT's sector holds the bad-sector text",
     [](const Bytes& demo) { return InMemory(Written(demo, kFirstFat, BadSectorMarker(512))); }, kFromSecond},
    {"first FAT's sector fails to read",
     [](const Bytes& demo) {
         // One failing byte, at offset 512 + 7 = 519, is enough to lose its whole sector: the
         // warning counts sectors, not bytes.
         return Faulty(demo, {{kFirstFat + 7, 1}});
     },
     kFromSecond},
    {"first FAT's sector garbled, marked damaged by the image",
     [](const Bytes& demo) {
         // The garbled bytes read without error here, so the image's damage mark is what tells the
         // reader to turn to the second FAT.
         return Faulty(Written(demo, kFirstFat + 3, {0x99, 0x99}), {}, {{kFirstFat, 512}});
     },
     kFromSecond},
    {"first FAT's sector zero-filled by dd",
     [](const Bytes& demo) { return InMemory(Written(demo, kFirstFat, Bytes(512, 0))); }, kFromSecond},
    {"second FAT differs", [](const Bytes& demo) { return InMemory(Written(demo, kSecondFat + 300, {0x42})); },
     "its first and second FATs differ in 1 sector; the first is used"},
    {"boot sector of zeros", [](const Bytes& demo) { return InMemory(Written(demo, 0, Bytes(512, 0))); },
     "its boot sector cannot be read (it is all zeros), " + kAsStandard},
    {"boot sector of the bad-sector text",
     [](const Bytes& demo) { return InMemory(Written(demo, 0, BadSectorMarker(512))); },
     "its boot sector cannot be read (it holds the imager's bad-sector text), " + kAsStandard},
    {"boot sector fails to read",
     [](const Bytes& demo) {
         return Faulty(demo, {{0, 1}});
     },
     "its boot sector cannot be read (the image could not deliver it), " + kAsStandard},
    {"boot sector and first FAT's sector zero-filled by dd",
     [](const Bytes& demo) { return InMemory(Written(demo, 0, Bytes(1024, 0))); },
     "its boot sector cannot be read (it is all zeros), " + kAsStandard + "; " + kFromSecond},
    {"in a FAT12 partition",
     [](const Bytes& demo) {
         // A partition is given as type, first sector and sector count: 1440 sectors of 512 bytes
         // are 737280 bytes, exactly the 720K floppy. A sound partition on its own earns no
         // warning.
         return InMemory(MakePartitionedImage({{0x01, 63, 1440}}, {demo}));
     },
     ""},
    {"in the first of two FAT partitions",
     [](const Bytes& demo) {
         // The second partition starts right behind the first, at 63 + 1440 = 1503. It is blank,
         // yet must still be named as not read.
         return InMemory(MakePartitionedImage({{0x01, 63, 1440}, {0x06, 1503, 1440}}, {demo, Bytes(1440 * 512, 0)}));
     },
     "of its FAT partitions only partition 1 is read, not partition 2"},
    {"in a partition after Linux's, its first FAT's sector the bad-sector text",
     [](const Bytes& demo) {
         // The Linux partition fills sectors 63 to 162, so the FAT one starts at 163. This shows
         // that FAT offsets are counted from the partition's start and that a non-FAT partition is
         // passed over without a warning.
         return InMemory(MakePartitionedImage({{0x83, 63, 100}, {0x0E, 163, 1440}},
                                              {Bytes(512, 0), Written(demo, kFirstFat, BadSectorMarker(512))}));
     },
     kFromSecond},
};

class DamagedDisks : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedDisks, ConvertEverySongAsTheUndamagedDiskDoes) {
    const DamageCase& row = GetParam();
    const DiskOut& undamaged = Undamaged();
    // Guards the baseline: two empty song lists would compare equal and prove nothing.
    ASSERT_GE(undamaged.songs.size(), 4u);
    ASSERT_TRUE(undamaged.warnings.empty());

    auto image = FatImage::Open(row.image(ReadFile(kDemoImage)), "damaged.img");
    ASSERT_TRUE(image) << ErrorText(image);
    const DiskOut damaged = ConvertEverySong(**image);
    // An empty text in the row means no warnings at all, not one blank warning.
    EXPECT_EQ(damaged.warnings, row.warning.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{"damaged.img: " + row.warning});
    EXPECT_EQ(damaged.songs, undamaged.songs);
}

INSTANTIATE_TEST_SUITE_P(Rows, DamagedDisks, ::testing::ValuesIn(kDamageCases), CaseLabel<DamageCase>);

TEST(DamagedDisks, AFolderSongWithTheBadSectorTextIsNamedDamagedAndConvertedAsItStands) {
    TempFolder work;
    const std::string folder = work.PathOf("disk");
    // Works on a copy, as the next step overwrites a song and the committed demo folder must stay
    // intact.
    std::filesystem::copy(kDemoFolder, folder);
    const std::string song = folder + "/TNB00000.SNG";
    work.Write("disk/TNB00000.SNG", Written(ReadFile(song), 512, BadSectorMarker(512)));

    FolderDisk disk(NativePlatform(), folder);
    const Expected<DiskConversion> conversion = DiskConversion::Open(NativePlatform(), disk);
    ASSERT_TRUE(conversion) << Describe(conversion.error());
    NoProgress status;
    const ConversionResult result = conversion->Convert(status, {}, 0, Destination::Memory());
    ASSERT_TRUE(result) << Describe(result.error());
    const std::string damage = DescribeDamage(result->damage, result->damagedFile);
    // A match at position 0 makes this a prefix test, so whatever follows in the message is left
    // open.
    EXPECT_EQ(damage.rfind("TNB00000.SNG: the imager's bad-sector text stands in for 1 sector; it is converted "
                           "as it stands",
                           0),
              0u)
        << damage;
    const ConversionResult asFile = ConvertSongFile(NativePlatform(), status, {}, song, Destination::Memory());
    ASSERT_TRUE(asFile) << Describe(asFile.error());
    EXPECT_EQ(result->midi, asFile->midi);
    // Without this the test could pass with the marker lying where it never reaches the MIDI.
    EXPECT_NE(result->midi, Undamaged().songs.front().midi);
}

TEST(DamagedDisks, ADamagedDirectoryFileIsSaidOnALineOfItsOwnAfterTheDisksOwn) {
    FatImageBuilder builder;
    builder.AddFile("MC500DIR.TNB", MakeDirectoryFile({{.slotIndex = 0, .name = "Waltz"}}), {2, 3, 4, 5});
    // Makes the two FATs differ, which gives the disk a warning of its own to stand ahead of the
    // directory file's.
    builder.WriteAt(kSecondFat + 300, {0x42});
    // The directory file's last sector, which holds no used slot.
    auto image = FatImage::Open(Faulty(builder.Bytes(), {{builder.ClusterOffset(5) + 512, 1}}), "disk.img");
    ASSERT_TRUE(image) << ErrorText(image);
    const Expected<DiskConversion> conversion = DiskConversion::Open(NativePlatform(), **image);
    ASSERT_TRUE(conversion) << Describe(conversion.error());

    Damage unread{DamageKind::SectorsUnreadable};
    unread.count = 1;
    // The order matters: the disk's warning comes first and the directory file's second, both as
    // data here and as text below.
    EXPECT_EQ(
        conversion->Warnings(),
        (DiskWarnings{{.kind = DiskWarningKind::FatCopiesDiffer, .count = 1},
                      {.kind = DiskWarningKind::DirectoryFileDamaged, .damage = {unread}, .file = "MC500DIR.TNB"}}));
    EXPECT_EQ(DescribeWarnings(*conversion),
              (std::vector<std::string>{"disk.img: its first and second FATs differ in 1 sector; the first is used",
                                        "disk.img: the directory file is damaged (MC500DIR.TNB: 1 sector could not be "
                                        "read (zero-filled)); its songs may be missing from the list"}));
    // The used slot lies outside the unreadable sector, so the song is still listed despite the
    // warning.
    EXPECT_EQ(conversion->Songs().size(), 1u);
}

} // namespace
} // namespace tembrix
