// Whatever is wrong with an image, opening and reading it ends with bytes
// or an error, never a crash, a hang or bytes from beyond the image.
#include <gtest/gtest.h>

#include <random>

#include "disk/fat_image.h"
#include "disk/image_reader.h"
#include "tests/disk/error_text.h"
#include "tests/support/fat_image_builder.h"
#include "tools/directory_writer.h"

namespace tembrix {
namespace {

TEST(FatImage, SurvivesRandomCorruptionOfItsSystemAreas) {
    // A small floppy: boot sector, two one-sector FATs, seven root sectors, 55 clusters.
    FatImageBuilder builder(BootFields{.totalSectors16 = 120, .fatSectors = 1});
    std::vector<std::uint8_t> song(3000);
    for (std::size_t i = 0; i < song.size(); ++i) song[i] = static_cast<std::uint8_t>(i);
    builder.AddFile("TNB00000.SNG", song, {2, 3, 4});
    builder.AddFile("MC500DIR.TNB", MakeDirectoryFile({{.slotIndex = 0, .name = "Song"}}), {9, 7, 8});
    const std::vector<std::uint8_t> sound = builder.Bytes();
    const std::size_t systemBytes = 10 * 512;

    std::mt19937 random(20261222);
    int opened = 0, read = 0;
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> image = sound;
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < changes; ++i) image[random() % systemBytes] = static_cast<std::uint8_t>(random());
        if (random() % 4 == 0) image.resize(random() % image.size());
        const std::uint64_t imageSize = image.size();

        auto disk = FatImage::Open(std::make_unique<MemoryImageReader>(std::move(image)), "fixture.img");
        if (!disk) {
            EXPECT_EQ(disk.error().path, "fixture.img") << ErrorText(disk);
            continue;
        }
        ++opened;
        for (const char* name : {"tnb00000.sng", "mc500dir.tnb"}) {
            const auto file = (*disk)->ReadFile(name);
            if (!file) {
                EXPECT_FALSE(ErrorText(file).empty());
                continue;
            }
            ++read;
            EXPECT_LE(file->bytes.size(), imageSize) << "round " << round;
        }
    }
    // The corruption must leave enough images readable to exercise the reader.
    EXPECT_GT(opened, 200);
    EXPECT_GT(read, 200);
}

} // namespace
} // namespace tembrix
