#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "disk/image_reader.h"

namespace tembrix {

// An image whose reads fail, or come back marked damaged, wherever they
// touch one of its ranges: a worn disk as a device or a flux reader gives it.
class FaultyImage final : public ImageReader {
public:
    struct Range {
        std::uint64_t offset;
        std::uint64_t size;
    };

    FaultyImage(std::unique_ptr<ImageReader> image, std::vector<Range> failing, std::vector<Range> damaged = {})
        : image_(std::move(image)), failing_(std::move(failing)), damaged_(std::move(damaged)) {}

    std::uint64_t Size() const override { return image_->Size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        return !Touches(failing_, offset, out.size()) && image_->ReadAt(offset, out);
    }
    bool Damaged(std::uint64_t offset, std::uint64_t size) override { return Touches(damaged_, offset, size); }

private:
    static bool Touches(const std::vector<Range>& ranges, std::uint64_t offset, std::uint64_t size) {
        for (const Range& range : ranges)
            if (offset < range.offset + range.size && range.offset < offset + size) return true;
        return false;
    }

    std::unique_ptr<ImageReader> image_;
    std::vector<Range> failing_;
    std::vector<Range> damaged_;
};

} // namespace tembrix
