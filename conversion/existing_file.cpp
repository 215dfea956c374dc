/*
 * Tells whether a path already holds given bytes, going from cheap tests to costly ones: open,
 * kind, identity, size, and only then content. All of them use one descriptor, so they speak of
 * the same file even if the name changes meanwhile.
 */
#include "conversion/existing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/unique_fd.h"

namespace tembrix {

namespace {

// True when the open file holds `bytes` and nothing more; reads no further
// than the first difference.
bool Holds(int fd, std::span<const std::uint8_t> bytes) {
    std::uint8_t buffer[64 * 1024];
    std::size_t done = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return done == bytes.size();
        const auto count = static_cast<std::size_t>(got);
        // The length test comes first: a file that grew since fstat would otherwise make
        // std::equal read past `bytes`.
        if (count > bytes.size() - done || !std::equal(buffer, buffer + count, bytes.begin() + done)) return false;
        done += count;
    }
}

} // namespace

ExistingFile CompareExisting(const std::string& path, std::span<const std::uint8_t> bytes, bool followLinks,
                             const std::vector<FileIdentity>& guarded) {
    // O_NONBLOCK keeps the open from waiting on a named pipe without a writer.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW)));
    if (!fd.Valid()) return errno == ENOENT ? ExistingFile::None : ExistingFile::Other;
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return ExistingFile::Other;
    if (IsOneOf({info.st_dev, info.st_ino}, guarded)) return ExistingFile::Other;
    if (static_cast<std::uint64_t>(info.st_size) != bytes.size()) return ExistingFile::Differs;
    return Holds(fd.Get(), bytes) ? ExistingFile::Same : ExistingFile::Differs;
}

} // namespace tembrix
