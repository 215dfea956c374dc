#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/byte_source.h"
#include "engine/expected.h"
#include "engine/platform_interface.h"

namespace tembrix {

// A file opened read-only. Reads of a few bytes, as the converters make
// where a song's first read did not reach, go through a small cache.
class FileByteSource final : public ByteSource {
public:
    FileByteSource() = default;

    // A SongUnreadable error, with the path and errno, when it cannot be opened.
    Expected<void> Open(Platform& platform, const std::string& path);

    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

    // Bytes the file held when it was opened (0 for what is not a regular file).
    std::uint64_t Size() const { return size_; }
    // The file's identity, to tell whether another path names the same file.
    const FileIdentity& Identity() const { return identity_; }

private:
    std::unique_ptr<OpenFile> file_;
    std::uint64_t size_ = 0;
    FileIdentity identity_;
    std::vector<std::uint8_t> cache_;
    std::uint64_t cacheStart_ = 0;
};

} // namespace tembrix
