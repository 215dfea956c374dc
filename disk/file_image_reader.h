#pragma once

#include <memory>
#include <string>

#include "disk/image_reader.h"
#include "engine/expected.h"
#include "engine/unique_fd.h"

namespace tembrix {

// An image file or a block device, opened read-only and read with pread.
class FileImageReader final : public ImageReader {
public:
    // DiskUnreadable, naming `path`, when it cannot be opened.
    static Expected<std::unique_ptr<FileImageReader>> Open(const std::string& path);

    std::uint64_t Size() const override { return size_; }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    FileImageReader(UniqueFd fd, std::uint64_t size) : fd_(std::move(fd)), size_(size) {}

    UniqueFd fd_;
    std::uint64_t size_;
};

} // namespace tembrix
