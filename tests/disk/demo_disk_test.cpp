// The committed demo disk, as a folder and as an image, must agree and convert.
#include <gtest/gtest.h>

#include <set>

#include "conversion/native_platform.h"
#include "disk/ascii_case.h"
#include "disk/disk_source.h"
#include "disk/song_list.h"
#include "tests/disk/disk_compare.h"
#include "tests/disk/error_text.h"
#include "tests/support/temp_folder.h"

namespace tembrix {
namespace {

// Reads each song from the image and compares it with the folder's copy, then converts the image's
// bytes in memory and the folder's file directly, so both disk kinds and both conversion paths
// must agree.
TEST(DemoDisk, FolderAndImageHoldTheSameSongsAndConvert) {
    auto openedFolder = OpenDisk(NativePlatform(), TEMBRIX_SOURCE_DIR "/examples/demo-disk");
    ASSERT_TRUE(openedFolder) << ErrorText(openedFolder);
    auto openedImage = OpenDisk(NativePlatform(), TEMBRIX_SOURCE_DIR "/examples/demo-disk.img");
    ASSERT_TRUE(openedImage) << ErrorText(openedImage);
    const std::unique_ptr<DiskSource>& folder = *openedFolder;
    const std::unique_ptr<DiskSource>& image = *openedImage;
    EXPECT_EQ(WarningText(*image), "");

    const std::vector<SongItem> songs = ListSongs(*folder);
    EXPECT_EQ(ListSongs(*image), songs);
    ASSERT_GE(songs.size(), 4u);
    // Slots count from 0, so n songs without a gap end at slot n - 1. Songs in slots 0, 1 and 3,
    // for example, give 3 + 1 = 4 against 3 songs, which shows a free slot between them.
    EXPECT_NE(songs.back().second + 1, static_cast<int>(songs.size())) << "no free slot between used ones";
    // A set keeps distinct lengths, so several names of equal length count once.
    std::set<std::size_t> lengths;
    for (const SongItem& song : songs) lengths.insert(song.first.size());
    EXPECT_TRUE(lengths.count(16)) << "no name of all 16 characters";
    EXPECT_GE(lengths.size(), 3u) << "names of too few lengths";

    TempFolder work;
    for (const SongItem& song : songs) {
        const std::string name = SongFileName(song.second);
        const std::string stored = folder->HostPath(name);
        EXPECT_EQ(stored.substr(stored.rfind('/') + 1), AsciiUpper(name)) << "folder names are upper case";
        const std::vector<std::uint8_t> bytes = ReadSound(*image, name);
        EXPECT_EQ(bytes, ReadSound(*folder, name)) << name;
        // Every song reuses the same two output names in the work folder, so a comparison must
        // finish before the next begins.
        ExpectSameMidi(bytes, stored, work.Path());
    }
}

} // namespace
} // namespace tembrix
