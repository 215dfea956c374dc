// Images made by the real FAT tools must read as the folder they were made from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "disk/ascii_case.h"
#include "disk/disk_source.h"
#include "disk/song_list.h"
#include "tests/disk/error_text.h"
#include "tests/disk/case_label.h"
#include "tests/disk/disk_compare.h"
#include "tests/support/temp_folder.h"

namespace tembrix {
namespace {

const std::string kDemoFolder = TEMBRIX_SOURCE_DIR "/examples/demo-disk";

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

void RunTool(const std::string& command)
{
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// Many clusters, so the chain and not only the first cluster is read.
std::vector<std::uint8_t> LargeFile()
{
    std::vector<std::uint8_t> bytes(9000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i % 251);
    return bytes;
}

struct ToolImage {
    const char* label;
    const char* mkfsOptions;
    int kilobytes;
    std::string (*nameOnImage)(const std::string& stored);
};

std::string AsStored(const std::string& name) { return name; }
std::string LowerCase(const std::string& name) { return AsciiLower(name); }
// Mixed case makes mtools add long-name entries in front of the short ones.
std::string MixedCase(const std::string& name)
{
    std::string mixed = AsciiLower(name);
    mixed[0] = AsciiUpper(mixed[0]);
    return mixed;
}

void PrintTo(const ToolImage& row, std::ostream* out) { *out << row.label; }

const ToolImage kToolImages[] = {
    {"fat12 upper case", "-F 12", 720, AsStored},
    {"fat12 lower case", "-F 12", 720, LowerCase},
    {"fat12 mixed case", "-F 12", 720, MixedCase},
    {"fat16 lower case", "-F 16", 16384, LowerCase},
};

class FatToolsTest : public ::testing::TestWithParam<ToolImage> {};

TEST_P(FatToolsTest, ImageReadsLikeTheFolderItWasMadeFrom)
{
    const ToolImage& c = GetParam();
    TempFolder work;
    const std::string folder = work.PathOf("folder");
    std::filesystem::copy(kDemoFolder, folder);
    const std::string large = "TNB00077.SNG";
    work.Write("folder/" + large, LargeFile());

    const std::string image = work.PathOf("disk.img");
    RunTool(std::string(TEMBRIX_MKFS_FAT) + " -C " + c.mkfsOptions + " " + Quoted(image) + " " + std::to_string(c.kilobytes));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string stored = entry.path().filename().string();
        RunTool(std::string(TEMBRIX_MCOPY) + " -i " + Quoted(image) + " " + Quoted(entry.path().string()) + " ::" +
            Quoted(c.nameOnImage(stored)));
    }

    auto openedFolder = OpenDisk(folder);
    ASSERT_TRUE(openedFolder) << ErrorText(openedFolder);
    auto openedImage = OpenDisk(image);
    ASSERT_TRUE(openedImage) << ErrorText(openedImage);
    const std::unique_ptr<DiskSource>& fromFolder = *openedFolder;
    const std::unique_ptr<DiskSource>& fromImage = *openedImage;
    EXPECT_EQ(fromImage->Warning(), "");
    EXPECT_EQ(fromImage->Location(), image);

    const std::vector<SongItem> songs = ListSongs(*fromFolder);
    ASSERT_GE(songs.size(), 4u);
    EXPECT_EQ(ListSongs(*fromImage), songs);
    EXPECT_EQ(ReadSound(*fromImage, "tnb00077.sng"), LargeFile());
    for (const SongItem& song : songs) {
        const std::string name = SongFileName(song.second);
        const std::vector<std::uint8_t> bytes = ReadSound(*fromImage, name);
        EXPECT_EQ(bytes, ReadSound(*fromFolder, name)) << name;
        ExpectSameMidi(bytes, fromFolder->HostPath(name), work.Path());
    }
}

INSTANTIATE_TEST_SUITE_P(RealTools, FatToolsTest, ::testing::ValuesIn(kToolImages), CaseLabel<ToolImage>);

} // namespace
} // namespace tembrix
