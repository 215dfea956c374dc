#pragma once

#include <memory>
#include <string>

#include "disk/image_reader.h"

namespace tembrix {

// The bytes of `image` from `start`, `size` of them, as an image of their
// own: a partition of a disk, its form saying which (`place`), when it is one.
class ImageSlice final : public ImageReader {
public:
    // The slice must lie inside `image`.
    ImageSlice(std::unique_ptr<ImageReader> image, std::uint64_t start, std::uint64_t size, std::string place = {})
        : image_(std::move(image)), start_(start), size_(size), place_(std::move(place)) {}

    std::uint64_t Size() const override { return size_; }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (offset > size_ || size_ - offset < out.size()) return false;
        return image_->ReadAt(start_ + offset, out);
    }
    bool Damaged(std::uint64_t offset, std::uint64_t size) override { return image_->Damaged(start_ + offset, size); }
    DamageList DamagedSectors(std::uint64_t offset, std::uint64_t size) const override {
        return image_->DamagedSectors(start_ + offset, size);
    }
    std::string Form() const override { return place_.empty() ? image_->Form() : image_->Form() + ", " + place_; }

private:
    std::unique_ptr<ImageReader> image_;
    std::uint64_t start_;
    std::uint64_t size_;
    std::string place_;
};

} // namespace tembrix
