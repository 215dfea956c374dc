// Images made by the real FAT tools must read as the folder they were made from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "conversion/native_platform.h"
#include "disk/ascii_case.h"
#include "disk/disk_source.h"
#include "disk/song_list.h"
#include "tests/disk/case_label.h"
#include "tests/disk/disk_compare.h"
#include "tests/disk/error_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace tembrix {
namespace {

// Both suites leave this folder as it is: the first one copies it before adding a file.
const std::string kDemoFolder = TEMBRIX_SOURCE_DIR "/examples/demo-disk";

// The quotes keep the shell from splitting or expanding a path. The text must hold no single
// quote, which would end the quoting early.
std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// ASSERT_EQ returns from this helper alone, so the calling test goes on to its own checks after a
// failed command.
void RunTool(const std::string& command) {
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// Many clusters, so the chain and not only the first cluster is read.
std::vector<std::uint8_t> LargeFile() {
    std::vector<std::uint8_t> bytes(9000);
    // 251 does not divide 512, so neighbouring sectors differ: the second starts with 10 and the
    // third with 20, and a chain followed in the wrong order shows.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
    return bytes;
}

struct ToolImage {
    const char* label;
    // Goes into the command unquoted, so it may hold several words or none.
    const char* mkfsOptions;
    int kilobytes;
    // Turns a file's name in the folder into the name mcopy is told to write.
    std::string (*nameOnImage)(const std::string& stored);
};

std::string AsStored(const std::string& name) {
    return name;
}
std::string LowerCase(const std::string& name) {
    return AsciiLower(name);
}
// Mixed case makes mtools add long-name entries in front of the short ones.
std::string MixedCase(const std::string& name) {
    // "TNB00077.SNG" becomes "Tnb00077.sng". The name must not be empty, as its first character is
    // overwritten.
    std::string mixed = AsciiLower(name);
    mixed[0] = AsciiUpper(mixed[0]);
    return mixed;
}

void PrintTo(const ToolImage& row, std::ostream* out) {
    *out << row.label;
}

// A FAT16 volume needs at least 4085 clusters, more than the 1440 sectors of a 720K disk can give,
// hence the larger size in the last row.
const ToolImage kToolImages[] = {
    {"fat12 upper case", "-F 12", 720, AsStored},
    {"fat12 lower case", "-F 12", 720, LowerCase},
    {"fat12 mixed case", "-F 12", 720, MixedCase},
    {"fat16 lower case", "-F 16", 16384, LowerCase},
};

class FatToolsTest : public ::testing::TestWithParam<ToolImage> {};

TEST_P(FatToolsTest, ImageReadsLikeTheFolderItWasMadeFrom) {
    const ToolImage& c = GetParam();
    TempFolder work;
    const std::string folder = work.PathOf("folder");
    std::filesystem::copy(kDemoFolder, folder);
    const std::string large = "TNB00077.SNG";
    // Written before the image is filled, so that the folder and the image both hold it.
    work.Write("folder/" + large, LargeFile());

    const std::string image = work.PathOf("disk.img");
    // With -C mkfs.fat creates the file itself; the last argument is its size in units of 1024
    // bytes.
    RunTool(std::string(TEMBRIX_MKFS_FAT) + " -C " + c.mkfsOptions + " " + Quoted(image) + " " +
            std::to_string(c.kilobytes));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string stored = entry.path().filename().string();
        // "::" stands for the root of the image that -i names.
        RunTool(std::string(TEMBRIX_MCOPY) + " -i " + Quoted(image) + " " + Quoted(entry.path().string()) +
                " ::" + Quoted(c.nameOnImage(stored)));
    }

    auto openedFolder = OpenDisk(NativePlatform(), folder);
    ASSERT_TRUE(openedFolder) << ErrorText(openedFolder);
    auto openedImage = OpenDisk(NativePlatform(), image);
    ASSERT_TRUE(openedImage) << ErrorText(openedImage);
    const std::unique_ptr<DiskSource>& fromFolder = *openedFolder;
    const std::unique_ptr<DiskSource>& fromImage = *openedImage;
    EXPECT_EQ(WarningText(*fromImage), "");
    EXPECT_EQ(fromImage->Location(), image);

    const std::vector<SongItem> songs = ListSongs(*fromFolder);
    // Two empty lists would compare equal and leave the loop below nothing to check.
    ASSERT_GE(songs.size(), 4u);
    EXPECT_EQ(ListSongs(*fromImage), songs);
    // The lower-case name must find the file however it was stored, as TNB00077.SNG in the first
    // row.
    EXPECT_EQ(ReadSound(*fromImage, "tnb00077.sng"), LargeFile());
    for (const SongItem& song : songs) {
        const std::string name = SongFileName(song.second);
        const std::vector<std::uint8_t> bytes = ReadSound(*fromImage, name);
        EXPECT_EQ(bytes, ReadSound(*fromFolder, name)) << name;
        // The bytes come from the image, but the path is that of the folder's copy.
        ExpectSameMidi(bytes, fromFolder->HostPath(name), work.Path());
    }
}

INSTANTIATE_TEST_SUITE_P(RealTools, FatToolsTest, ::testing::ValuesIn(kToolImages), CaseLabel<ToolImage>);

struct StandardSize {
    const char* label;
    int kilobytes;
    const char* mkfsOptions; // mkfs.fat gives 2.88M disks 224 root entries, DOS 240
    const char* name;
    // Kept as text because it is compared as part of the warning's wording.
    const char* media;
};

void PrintTo(const StandardSize& row, std::ostream* out) {
    *out << row.label;
}

// 720K and 1200K share one media byte, and so do 1440K and 2880K, so the byte cannot tell them
// apart without the image's size.
const StandardSize kStandardSizes[] = {
    {"360K", 360, "", "360K", "0xFD"},          {"720K", 720, "", "720K", "0xF9"},
    {"1200K", 1200, "", "1.2M", "0xF9"},        {"1440K", 1440, "", "1.44M", "0xF0"},
    {"2880K", 2880, "-r 240", "2.88M", "0xF0"},
};

class StandardFloppyTest : public ::testing::TestWithParam<StandardSize> {};

TEST_P(StandardFloppyTest, ImageWithoutItsBootSectorReadsAsItsStandardFloppy) {
    const StandardSize& c = GetParam();
    TempFolder work;
    const std::string image = work.PathOf("disk.img");
    RunTool(std::string(TEMBRIX_MKFS_FAT) + " -C " + c.mkfsOptions + " " + Quoted(image) + " " +
            std::to_string(c.kilobytes));
    for (const auto& entry : std::filesystem::directory_iterator(kDemoFolder))
        RunTool(std::string(TEMBRIX_MCOPY) + " -i " + Quoted(image) + " " + Quoted(entry.path().string()) + " ::");
    std::vector<std::uint8_t> bytes = ReadFile(image);
    // Only the boot sector is wiped. The FAT after it keeps its first byte, the media byte that
    // the warning quotes.
    std::fill_n(bytes.begin(), 512, std::uint8_t{0});
    work.Write("disk.img", bytes);

    auto openedFolder = OpenDisk(NativePlatform(), kDemoFolder);
    ASSERT_TRUE(openedFolder) << ErrorText(openedFolder);
    auto openedImage = OpenDisk(NativePlatform(), image);
    ASSERT_TRUE(openedImage) << ErrorText(openedImage);
    // The warning is matched word for word, so a change to its text must be made here too.
    EXPECT_EQ(WarningText(**openedImage), image +
                                              ": its boot sector cannot be read (it is all zeros), so it is read as a "
                                              "standard " +
                                              c.name + " floppy, as its size and the media byte " + c.media +
                                              " of its FAT say");
    const std::vector<SongItem> songs = ListSongs(**openedFolder);
    ASSERT_GE(songs.size(), 4u);
    EXPECT_EQ(ListSongs(**openedImage), songs);
    for (const SongItem& song : songs) {
        const std::string name = SongFileName(song.second);
        EXPECT_EQ(ReadSound(**openedImage, name), ReadSound(**openedFolder, name)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(RealTools, StandardFloppyTest, ::testing::ValuesIn(kStandardSizes), CaseLabel<StandardSize>);

} // namespace
} // namespace tembrix
