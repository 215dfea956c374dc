#include "engine/file_byte_source.h"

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
std::size_t ReadFully(OpenFile& file, std::uint64_t offset, std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        const SystemResult<std::size_t> got = file.ReadAt(offset + filled, out.subspan(filled));
        if (!got && got.error == EINTR) continue;
        if (!got || got.value == 0) break;
        filled += got.value;
    }
    return filled;
}

} // namespace

Expected<void> FileByteSource::Open(Platform& platform, const std::string& path) {
    const auto failure = [&path](int systemError) { return Fail({ErrorKind::SongUnreadable, path, systemError}); };
    SystemResult<std::unique_ptr<OpenFile>> file = platform.OpenForReading(path, {});
    if (!file) return failure(file.error);
    const SystemResult<FileInfo> info = file.value->Info();
    if (!info) return failure(info.error);
    if (info.value.kind == FileKind::Folder) return failure(EISDIR);
    file_ = std::move(file.value);
    size_ = info.value.kind == FileKind::Regular ? info.value.size : 0;
    identity_ = info.value.identity;
    cache_.clear();
    return {};
}

std::size_t FileByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (out.size() >= kDirectReadSize) return ReadFully(*file_, offset, out);
    std::size_t copied = 0;
    while (copied < out.size()) {
        const std::uint64_t at = offset + copied;
        if (at < cacheStart_ || at >= cacheStart_ + cache_.size()) {
            // Refill from `at`; an empty cache afterwards means the file ends here.
            cache_.resize(kCacheSize);
            const std::size_t filled = ReadFully(*file_, at, cache_);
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
