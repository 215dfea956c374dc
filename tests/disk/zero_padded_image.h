#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "disk/image_reader.h"

namespace tembrix {

// `bytes` followed by zeros up to `size`, without holding the zeros: a large
// or sparse image from a small fixture.
class ZeroPaddedImage final : public ImageReader {
public:
    ZeroPaddedImage(std::span<const std::uint8_t> bytes, std::uint64_t size)
        : bytes_(bytes.begin(), bytes.end()), size_(size) {}

    std::uint64_t Size() const override { return size_; }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (offset > size_ || size_ - offset < out.size()) return false;
        std::fill(out.begin(), out.end(), std::uint8_t{0});
        if (offset < bytes_.size()) {
            const std::size_t count =
                std::min<std::size_t>(out.size(), bytes_.size() - static_cast<std::size_t>(offset));
            std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), count, out.begin());
        }
        return true;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t size_;
};

} // namespace tembrix
