#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <span>

#include "disk/image_reader.h"

namespace tembrix {

// An image whose first 256 sectors fail to read, or read as damaged, as a
// bitmap of the fuzzer's choosing says: the reader's paths for sectors that
// did not come off the disk are otherwise out of a fuzzer's reach.
class FaultyImage final : public ImageReader {
public:
    static constexpr std::size_t kMapBytes = 64; // 256 bits unreadable, then 256 damaged

    FaultyImage(std::unique_ptr<ImageReader> image, std::span<const std::uint8_t> map) : image_(std::move(image)) {
        for (std::size_t bit = 0; bit < map.size() * 8 && bit < 512; ++bit) {
            if ((map[bit / 8] >> (bit % 8) & 1) == 0) continue;
            if (bit < 256)
                unreadable_.set(bit);
            else
                damaged_.set(bit - 256);
        }
    }

    std::uint64_t Size() const override { return image_->Size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        return !Touches(unreadable_, offset, out.size()) && image_->ReadAt(offset, out);
    }
    bool Damaged(std::uint64_t offset, std::uint64_t size) override { return Touches(damaged_, offset, size); }

private:
    static constexpr std::uint64_t kSector = 512;

    static bool Touches(const std::bitset<256>& sectors, std::uint64_t offset, std::uint64_t size) {
        if (size == 0) return false;
        for (std::uint64_t sector = offset / kSector; sector <= (offset + size - 1) / kSector && sector < 256; ++sector)
            if (sectors.test(static_cast<std::size_t>(sector))) return true;
        return false;
    }

    std::unique_ptr<ImageReader> image_;
    std::bitset<256> unreadable_;
    std::bitset<256> damaged_;
};

} // namespace tembrix
