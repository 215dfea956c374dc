#include "disk/folder_disk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "disk/ascii_case.h"
#include "engine/unique_fd.h"

namespace tembrix {

namespace {

// The stored name for `name`: the exact lower-case one if present, else the
// first case-insensitive match in sorted order; empty when none.
std::string FindStoredName(const std::string& folder, std::string_view name)
{
    const std::string lower = AsciiLower(name);
    std::vector<std::string> matches;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string stored = it->path().filename().string();
        if (!EqualsIgnoringAsciiCase(stored, lower))
            continue;
        if (stored == lower)
            return stored;
        matches.push_back(std::move(stored));
    }
    if (matches.empty())
        return {};
    return *std::min_element(matches.begin(), matches.end());
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return (std::filesystem::path(folder) / name).string();
}

std::optional<std::vector<std::uint8_t>> ReadHostFile(const std::string& path, std::string& error)
{
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "cannot read " + path + ": not a regular file";
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxDiskFileBytes) {
        error = "cannot read " + path + ": " + std::to_string(info.st_size) +
                " bytes is too large for a sequencer disk file";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0)
            break; // the file shrank while we read: keep what there is
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

} // namespace

std::optional<DiskFile> FolderDisk::ReadFile(std::string_view name, std::string& error)
{
    const std::string stored = FindStoredName(folder_, name);
    if (stored.empty()) {
        error = "no " + std::string(name) + " in " + folder_;
        return std::nullopt;
    }
    auto bytes = ReadHostFile(JoinPath(folder_, stored), error);
    if (!bytes)
        return std::nullopt;
    return DiskFile{std::move(*bytes), {}};
}

std::string FolderDisk::HostPath(std::string_view name)
{
    const std::string stored = FindStoredName(folder_, name);
    return stored.empty() ? std::string() : JoinPath(folder_, stored);
}

} // namespace tembrix
