/*
 * Makes FAT images whose sectors can be told apart, opens images from memory in whatever form they
 * are, and works out where a given sector lies in a raw image.
 */
#include "tests/disk/form_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "disk/fat_boot_sector.h"
#include "disk/image_form.h"
#include "tests/disk/error_text.h"

namespace tembrix {

std::vector<std::uint8_t> PatternedImage(const BootFields& fields) {
    FatImageBuilder builder(fields);
    std::vector<std::uint8_t>& bytes = builder.Bytes();
    const std::size_t first = builder.ClusterOffset(kFirstCluster);
    // The first two bytes of a sector are its number, low byte first: sector 300 starts 0x2C,
    // 0x01.
    for (std::size_t i = first; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i % 512 < 2 ? (i / 512) >> (8 * (i % 512)) : (i * 131 + i / 512) & 0xFF);
    return bytes;
}

std::unique_ptr<ImageReader> OpenFormInMemory(const std::vector<std::uint8_t>& bytes) {
    auto opened = OpenImageForm(std::make_unique<MemoryImageReader>(bytes));
    EXPECT_TRUE(opened) << ErrorText(opened);
    return opened ? std::move(*opened) : nullptr;
}

std::vector<std::uint8_t> ReadWhole(ImageReader& image) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(image.Size()));
    EXPECT_TRUE(image.ReadAt(0, bytes));
    return bytes;
}

std::size_t SectorOffset(unsigned cylinder, unsigned head, unsigned number, unsigned heads, unsigned sectorsPerTrack) {
    // Sector numbers start at 1. With the default geometry, cylinder 1, head 0, sector 1 is (2 * 9
    // + 1 - 1) * 512 = 9216.
    return ((std::size_t{cylinder} * heads + head) * sectorsPerTrack + number - 1) * 512;
}

// A short last part is compared only over the bytes it has, and the first match wins. `raw` must
// be whole sectors.
std::size_t SectorHolding(const std::vector<std::uint8_t>& raw, const std::vector<std::uint8_t>& file,
                          std::size_t part) {
    const auto from = file.begin() + static_cast<std::ptrdiff_t>(part * 512);
    const auto to = file.begin() + static_cast<std::ptrdiff_t>(std::min(file.size(), (part + 1) * 512));
    for (std::size_t at = 0; at < raw.size(); at += 512)
        if (std::equal(from, to, raw.begin() + static_cast<std::ptrdiff_t>(at))) return at / 512;
    ADD_FAILURE() << "no sector holds that part of the file";
    return 0;
}

} // namespace tembrix
