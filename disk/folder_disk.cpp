/*
 * Finds a disk file by name in a host folder and reads it whole into memory. ReadFile and HostPath
 * both go through FindStoredName, so they agree on which stored file a name means as long as the
 * folder does not change. ReadFile also counts the sectors holding the imager's text and reports
 * them as damage, leaving the bytes as they are.
 */
#include "disk/folder_disk.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "disk/ascii_case.h"
#include "disk/bad_sector_marker.h"
#include "disk/wording.h"
#include "engine/unique_fd.h"

namespace tembrix {

namespace {

// Files start on a sector of the disk they were copied from.
constexpr std::size_t kFloppySectorBytes = 512;

// The stored name for `name`: the exact lower-case one if present, else the
// first case-insensitive match in sorted order; empty when none.
std::string FindStoredName(const std::string& folder, std::string_view name) {
    const std::string lower = AsciiLower(name);
    std::vector<std::string> matches;
    std::error_code ec;
    // The error code form keeps a folder that cannot be listed from throwing; the loop ends, and
    // with no match so far the caller gets the empty name.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string stored = it->path().filename().string();
        if (!EqualsIgnoringAsciiCase(stored, lower)) continue;
        if (stored == lower) return stored;
        matches.push_back(std::move(stored));
    }
    if (matches.empty()) return {};
    // Directory order is unspecified, so with "Song.seq" and "SONG.SEQ" both present the smallest
    // is taken, here "SONG.SEQ", to give the same answer on each run.
    return *std::min_element(matches.begin(), matches.end());
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

Expected<std::vector<std::uint8_t>> ReadHostFile(const std::string& path) {
    const auto unreadable = [&path](int systemError, std::string detail = {}) {
        return Fail({ErrorKind::FileUnreadable, path, systemError, std::move(detail)});
    };
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) return unreadable(errno);
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return unreadable(0, "not a regular file");
    // Tested before the buffer is sized from st_size, so an oversized file costs no memory.
    if (static_cast<std::uint64_t>(info.st_size) > kMaxDiskFileBytes)
        return unreadable(0, std::to_string(info.st_size) + " bytes is too large for a sequencer disk file");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
        // A signal can interrupt the read before any byte arrives; it is simply tried again from
        // the same position.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return unreadable(errno);
        if (got == 0) break; // the file shrank while we read: keep what there is
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

} // namespace

Expected<DiskFile> FolderDisk::ReadFile(std::string_view name) {
    const std::string stored = FindStoredName(folder_, name);
    if (stored.empty()) return Fail({ErrorKind::NoSuchFile, folder_, 0, std::string(name)});
    auto bytes = ReadHostFile(JoinPath(folder_, stored));
    if (!bytes) return Fail(bytes.error());
    // A damaged disk, mounted or copied, hands over the imager's text as data.
    std::string damage;
    // The count has to come before the bytes are moved into the result. Its 512-byte steps start
    // at the file's first byte.
    if (const std::size_t marked = CountBadSectorMarkers(*bytes, kFloppySectorBytes); marked != 0)
        damage = fmt::format("{}: the imager's bad-sector text stands in for {}; it is converted as it stands", stored,
                             Plural(marked, "sector"));
    return DiskFile{std::move(*bytes), std::move(damage)};
}

std::string FolderDisk::HostPath(std::string_view name) {
    const std::string stored = FindStoredName(folder_, name);
    return stored.empty() ? std::string() : JoinPath(folder_, stored);
}

} // namespace tembrix
