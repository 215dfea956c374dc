#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/byte_source.h"
#include "engine/expected.h"
#include "engine/unique_fd.h"

namespace tembrix {

// A file opened read-only. Reads of a few bytes, as the converters make
// where a song's first read did not reach, go through a small cache.
class FileByteSource final : public ByteSource {
public:
    FileByteSource() = default;

    // A SongUnreadable error, with the path and errno, when it cannot be opened.
    Expected<void> Open(const std::string& path);

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

    // Bytes the file held when it was opened (0 for what is not a regular file).
    std::uint64_t Size() const { return size_; }
    // The file's identity, to tell whether another path names the same file.
    dev_t Device() const { return device_; }
    ino_t Inode() const { return inode_; }

private:
    UniqueFd fd_;
    std::uint64_t size_ = 0;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::vector<std::uint8_t> cache_;
    std::uint64_t cacheStart_ = 0;
};

} // namespace tembrix
