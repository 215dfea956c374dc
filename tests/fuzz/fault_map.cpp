/*
 * Turns a bitmap into lists of failing and damaged byte ranges and wraps the image in a reader
 * that is given both.
 */
#include "tests/fuzz/fault_map.h"

#include <vector>

#include "tests/disk/faulty_image.h"

namespace tembrix {

std::unique_ptr<ImageReader> WithFaults(std::unique_ptr<ImageReader> image, std::span<const std::uint8_t> map) {
    constexpr std::uint64_t kSector = 512;
    std::vector<FaultyImage::Range> failing, damaged;
    for (std::size_t bit = 0; bit < map.size() * 8; ++bit) {
        if ((map[bit / 8] >> (bit % 8) & 1) == 0) continue;
        // Bit 259 is byte 32, bit 3 from the low end: sector 3, at offset 1536, damaged.
        const std::uint64_t sector = bit % 256;
        (bit < 256 ? failing : damaged).push_back({sector * kSector, kSector});
    }
    return std::make_unique<FaultyImage>(std::move(image), std::move(failing), std::move(damaged));
}

} // namespace tembrix
