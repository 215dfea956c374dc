#pragma once

#include <memory>
#include <string>

#include "disk/image_reader.h"
#include "engine/expected.h"
#include "engine/platform_interface.h"

namespace tembrix {

// An image file or a block device, opened read-only and read at offsets.
class FileImageReader final : public ImageReader {
public:
    // DiskUnreadable, naming `path`, when it cannot be opened.
    static Expected<std::unique_ptr<FileImageReader>> Open(Platform& platform, const std::string& path);

    std::uint64_t Size() const override { return size_; }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    FileImageReader(std::unique_ptr<OpenFile> file, std::uint64_t size) : file_(std::move(file)), size_(size) {}

    std::unique_ptr<OpenFile> file_;
    std::uint64_t size_;
};

} // namespace tembrix
