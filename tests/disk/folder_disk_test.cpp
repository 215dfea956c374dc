/*
 * Fills temporary host folders with disk files of chosen name spellings, sizes and contents, then
 * checks what FolderDisk finds, reads and reports. Each test writes its files first, opens the
 * disk on that folder and asks for files by name. Reads that must succeed cleanly go through Read,
 * which also demands that no damage is reported; tests that expect errors or damage call ReadFile
 * themselves. No state passes between tests, since each makes its own folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "conversion/native_platform.h"
#include "disk/folder_disk.h"
#include "disk/song_list.h"
#include "tests/disk/damage_text.h"
#include "tests/disk/disk_compare.h"
#include "tests/disk/error_text.h"
#include "tests/support/fat_image_builder.h"
#include "tests/support/temp_folder.h"
#include "tools/directory_writer.h"

namespace tembrix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A failed read is recorded without stopping the test and gives no bytes, so even a caller that
// expects an empty file still fails.
Bytes Read(DiskSource& disk, std::string_view name) {
    const auto file = disk.ReadFile(name);
    EXPECT_TRUE(file.has_value()) << ErrorText(file);
    if (!file) return {};
    EXPECT_EQ(DamageText(*file), "");
    return file->bytes;
}

TEST(FolderDisk, FindsFilesWhateverTheCaseOfTheirStoredNames) {
    TempFolder folder;
    folder.Write("MC500DIR.TNB",
                 MakeDirectoryFile({{.slotIndex = 0, .name = "First"}, {.slotIndex = 10, .name = "Tenth"}}));
    folder.Write("TNB00000.SNG", {0x00});
    folder.Write("Tnb0000A.sng", {0x0A});
    FolderDisk disk(NativePlatform(), folder.Path());

    EXPECT_EQ(ListSongs(disk), (std::vector<SongItem>{{"First", 0}, {"Tenth", 10}}));
    EXPECT_EQ(Read(disk, SongFileName(0)), Bytes{0x00});
    EXPECT_EQ(Read(disk, SongFileName(10)), Bytes{0x0A});
    EXPECT_EQ(disk.HostPath("tnb0000a.sng"), folder.PathOf("Tnb0000A.sng"));
    EXPECT_EQ(disk.Location(), folder.Path());
}

// The names within each group differ only in case, so the test needs a file system that keeps them
// apart; elsewhere the later writes would replace the earlier ones.
TEST(FolderDisk, PrefersTheExactLowerCaseNameThenTheFirstInSortedOrder) {
    TempFolder folder;
    folder.Write("TNB00000.SNG", {1});
    folder.Write("tnb00000.sng", {2});
    folder.Write("Tnb00000.sng", {3});
    folder.Write("tnb00001.SNG", {4});
    folder.Write("TNB00001.sng", {5});
    folder.Write("Tnb00001.Sng", {6});
    FolderDisk disk(NativePlatform(), folder.Path());

    EXPECT_EQ(Read(disk, "TNB00000.SNG"), Bytes{2});
    EXPECT_EQ(Read(disk, "tnb00001.sng"), Bytes{5}); // "TNB00001.sng" < "Tnb00001.Sng" < "tnb00001.SNG"
}

TEST(FolderDisk, MissingOrUnreadableFilesAreErrorsThatNameThem) {
    TempFolder folder;
    // A directory under a song's name is found by the lookup but cannot be read, which sets its
    // error apart from that of a missing file.
    std::filesystem::create_directory(folder.PathOf("tnb00003.sng"));
    FolderDisk disk(NativePlatform(), folder.Path());

    const auto missing = disk.ReadFile("mc500dir.tnb");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, ErrorKind::NoSuchFile);
    EXPECT_EQ(ErrorText(missing), "no mc500dir.tnb in " + folder.Path());
    EXPECT_EQ(disk.HostPath("mc500dir.tnb"), "");

    const auto folderFile = disk.ReadFile("tnb00003.sng");
    ASSERT_FALSE(folderFile);
    EXPECT_EQ(ErrorText(folderFile), "cannot read " + folder.PathOf("tnb00003.sng") + ": not a regular file");
}

TEST(FolderDisk, ReadsEmptyFiles) {
    TempFolder folder;
    folder.Write("MC500DIR.TNB", {});
    FolderDisk disk(NativePlatform(), folder.Path());
    EXPECT_EQ(Read(disk, "mc500dir.tnb"), Bytes{});
}

TEST(FolderDisk, ReadsAFileOfExactlyTheLimitAndRefusesOneByteMore) {
    TempFolder folder;
    for (const std::uint64_t size : {kMaxDiskFileBytes, kMaxDiskFileBytes + 1}) {
        const std::string path = folder.PathOf("tnb00000.sng");
        // The file is written empty and then stretched to the size under test, so the contents
        // need not be built in memory.
        std::filesystem::resize_file(folder.Write("tnb00000.sng", {}), size);
        FolderDisk disk(NativePlatform(), folder.Path());
        const auto file = disk.ReadFile("tnb00000.sng");
        if (size == kMaxDiskFileBytes) {
            ASSERT_TRUE(file.has_value()) << ErrorText(file);
            EXPECT_EQ(file->bytes.size(), kMaxDiskFileBytes);
        } else {
            EXPECT_EQ(ErrorText(file),
                      "cannot read " + path + ": 16777217 bytes is too large for a sequencer disk file");
        }
    }
}

// 1,300 bytes: two whole sectors and part of a third.
Bytes SongWith(std::initializer_list<std::pair<std::size_t, std::size_t>> markerRanges) {
    Bytes bytes(1300);
    // 251 does not divide 512, so neighbouring sectors start at different values: sector 0 at 0,
    // sector 1 at 512 % 251 = 10.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
    const Bytes marker = BadSectorMarker(1300);
    // Each range gets the marker from its beginning, whatever its offset in the file. Ranges must
    // end by byte 1300.
    for (const auto& [from, to] : markerRanges)
        std::copy(marker.begin(), marker.begin() + static_cast<std::ptrdiff_t>(to - from),
                  bytes.begin() + static_cast<std::ptrdiff_t>(from));
    return bytes;
}

TEST(FolderDisk, NamesSectorsThatHoldTheImagersBadSectorTextAndKeepTheirBytes) {
    const std::string named = "TNB00003.SNG: the imager's bad-sector text stands in for ";
    // Only a sector covered whole counts. Range 100 to 612 is 512 bytes long but fills neither
    // sector it touches, and 512 to 1008 leaves 16 bytes of the second sector as they were.
    const struct {
        const char* label;
        Bytes bytes;
        std::string damage;
    } rows[] = {
        {"second sector", SongWith({{512, 1024}}), named + "1 sector; it is converted as it stands"},
        {"two sectors", SongWith({{0, 512}, {1024, 1300}}), named + "2 sectors; it is converted as it stands"},
        {"the last, partial sector", SongWith({{1024, 1300}}), named + "1 sector; it is converted as it stands"},
        {"off the sector boundary", SongWith({{100, 612}}), ""},
        {"over part of a sector", SongWith({{512, 1008}}), ""},
    };
    for (const auto& row : rows) {
        TempFolder folder;
        folder.Write("TNB00003.SNG", row.bytes);
        FolderDisk disk(NativePlatform(), folder.Path());
        const auto file = disk.ReadFile("tnb00003.sng");
        ASSERT_TRUE(file.has_value()) << row.label << ": " << ErrorText(file);
        EXPECT_EQ(DamageText(*file), row.damage) << row.label;
        EXPECT_EQ(file->bytes, row.bytes) << row.label;
    }
}

} // namespace
} // namespace tembrix
