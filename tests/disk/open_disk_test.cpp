/*
 * Opens real paths through OpenDisk and checks which kind of source each one yields, or the exact
 * error text when it yields none. A folder and an image hold a file of the same name but different
 * content, so the bytes read show which source answered.
 */
#include <gtest/gtest.h>

#include "conversion/native_platform.h"
#include "disk/disk_source.h"
#include "tests/disk/error_text.h"
#include "tests/support/fat_image_builder.h"
#include "tests/support/temp_folder.h"

namespace tembrix {
namespace {

TEST(OpenDisk, TellsFoldersImagesAndDevicesApart) {
    TempFolder folder;
    folder.Write("MC500DIR.TNB", {0});
    FatImageBuilder builder;
    builder.AddFile("MC500DIR.TNB", {1}, {2});
    const std::string image = folder.Write("disk.img", builder.Bytes());

    auto asFolder = OpenDisk(NativePlatform(), folder.Path());
    ASSERT_TRUE(asFolder) << ErrorText(asFolder);
    // The lower-case request must come back as the path spelled as it is on the host.
    EXPECT_EQ((*asFolder)->HostPath("mc500dir.tnb"), folder.PathOf("MC500DIR.TNB"));
    EXPECT_EQ((*asFolder)->ReadFile("mc500dir.tnb").value().bytes, std::vector<std::uint8_t>{0});

    auto asImage = OpenDisk(NativePlatform(), image);
    ASSERT_TRUE(asImage) << ErrorText(asImage);
    EXPECT_EQ((*asImage)->HostPath("mc500dir.tnb"), "");
    EXPECT_EQ((*asImage)->ReadFile("mc500dir.tnb").value().bytes, std::vector<std::uint8_t>{1});
}

TEST(OpenDisk, ErrorsNameThePathAndWhatIsWrong) {
    TempFolder folder;
    // 600 bytes are enough for a boot sector, so the check reaches its fields. Two 'x' bytes
    // (0x78) read as a 16-bit number give 0x7878, the 30840 in the expected error.
    const std::string text = folder.Write("notes.txt", std::vector<std::uint8_t>(600, 'x'));
    const std::string empty = folder.Write("empty.img", {});
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {folder.PathOf("missing.img"), "cannot open " + folder.PathOf("missing.img") + ": No such file or directory"},
        {"/dev/null", "cannot open /dev/null: neither a folder, a disk image nor a block device"},
        {text, "not a FAT disk image: " + text + ": bytes per sector is 30840, not 512, 1024, 2048 or 4096"},
        {empty, "not a FAT disk image: " + empty + ": too small to hold a boot sector (0 bytes)"},
    };
    for (const auto& c : cases) {
        const auto disk = OpenDisk(NativePlatform(), c.path);
        EXPECT_FALSE(disk) << c.path;
        EXPECT_EQ(ErrorText(disk), c.error);
    }
}

} // namespace
} // namespace tembrix
