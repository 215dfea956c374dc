#pragma once

#include <memory>
#include <string>

#include <sys/types.h>
#include <unistd.h>

#include "disk/image_reader.h"
#include "engine/expected.h"
#include "engine/unique_fd.h"

namespace tembrix {

// An image file or a block device, opened read-only and read with pread.
class FileImageReader final : public ImageReader {
public:
    // pread, or what a test puts in its place to interrupt reads or cut them short.
    using PositionalRead = ssize_t (*)(int fd, void* buffer, std::size_t count, off_t offset);

    // DiskUnreadable, naming `path`, when it cannot be opened.
    static Expected<std::unique_ptr<FileImageReader>> Open(const std::string& path, PositionalRead read = ::pread);

    std::uint64_t Size() const override { return size_; }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    FileImageReader(UniqueFd fd, std::uint64_t size, PositionalRead read)
        : fd_(std::move(fd)), size_(size), read_(read) {}

    UniqueFd fd_;
    std::uint64_t size_;
    PositionalRead read_;
};

} // namespace tembrix
