#include "engine/file_byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tembrix {

namespace {

constexpr std::size_t kCacheSize = 64 * 1024;
// A read this large is a song or its header read whole: the cache would
// only copy it again.
constexpr std::size_t kDirectReadSize = 256;

// Fills `out` from `offset` as far as the file goes.
std::size_t ReadFully(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        const ssize_t got = ::pread(fd, out.data() + filled, out.size() - filled, static_cast<off_t>(offset + filled));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

} // namespace

Expected<void> FileByteSource::Open(const std::string& path) {
    const auto failure = [&path](int systemError) { return Fail({ErrorKind::SongUnreadable, path, systemError}); };
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) return failure(errno);
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return failure(errno);
    if (S_ISDIR(info.st_mode)) return failure(EISDIR);
    fd_ = std::move(fd);
    size_ = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    cache_.clear();
    return {};
}

std::size_t FileByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (out.size() >= kDirectReadSize) return ReadFully(fd_.Get(), offset, out);
    std::size_t copied = 0;
    while (copied < out.size()) {
        const std::uint64_t at = offset + copied;
        if (at < cacheStart_ || at >= cacheStart_ + cache_.size()) {
            // Refill from `at`; an empty cache afterwards means the file ends here.
            cache_.resize(kCacheSize);
            const std::size_t filled = ReadFully(fd_.Get(), at, cache_);
            cache_.resize(filled);
            cacheStart_ = at;
            if (filled == 0) break;
        }
        const std::size_t from = static_cast<std::size_t>(at - cacheStart_);
        const std::size_t count = std::min(out.size() - copied, cache_.size() - from);
        std::memcpy(out.data() + copied, cache_.data() + from, count);
        copied += count;
    }
    return copied;
}

} // namespace tembrix
