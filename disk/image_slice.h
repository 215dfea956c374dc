#pragma once

#include <memory>

#include "disk/image_reader.h"

namespace tembrix {

// The bytes of `image` from `start`, `size` of them, as an image of their
// own: a partition of a disk.
class ImageSlice final : public ImageReader {
public:
    // The slice must lie inside `image`.
    ImageSlice(std::unique_ptr<ImageReader> image, std::uint64_t start, std::uint64_t size)
        : image_(std::move(image)), start_(start), size_(size) {}

    std::uint64_t Size() const override { return size_; }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (offset > size_ || size_ - offset < out.size()) return false;
        return image_->ReadAt(start_ + offset, out);
    }
    bool Damaged(std::uint64_t offset, std::uint64_t size) override { return image_->Damaged(start_ + offset, size); }
    std::vector<std::string> DescribeDamage(std::uint64_t offset, std::uint64_t size) const override {
        return image_->DescribeDamage(start_ + offset, size);
    }
    std::string Form() const override { return image_->Form(); }

private:
    std::unique_ptr<ImageReader> image_;
    std::uint64_t start_;
    std::uint64_t size_;
};

} // namespace tembrix
