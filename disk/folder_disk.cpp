#include "disk/folder_disk.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "disk/ascii_case.h"
#include "disk/bad_sector_marker.h"
#include "engine/utf8_path.h"

namespace tembrix {

namespace {

// Files start on a sector of the disk they were copied from.
constexpr std::size_t kFloppySectorBytes = 512;

// The stored name for `name`: the exact lower-case one if present, else the
// first case-insensitive match in sorted order; empty when none.
std::string FindStoredName(Platform& platform, const std::string& folder, std::string_view name) {
    const std::string lower = AsciiLower(name);
    std::vector<std::string> matches;
    for (std::string& stored : platform.ListFolder(folder).value) {
        if (!EqualsIgnoringAsciiCase(stored, lower)) continue;
        if (stored == lower) return stored;
        matches.push_back(std::move(stored));
    }
    if (matches.empty()) return {};
    return *std::min_element(matches.begin(), matches.end());
}

Expected<std::vector<std::uint8_t>> ReadHostFile(Platform& platform, const std::string& path) {
    const auto unreadable = [&path](int systemError, std::string detail = {}) {
        return Fail({ErrorKind::FileUnreadable, path, systemError, std::move(detail)});
    };
    const SystemResult<std::unique_ptr<OpenFile>> file = platform.OpenForReading(path, {});
    if (!file) return unreadable(file.error);
    const SystemResult<FileInfo> info = file.value->Info();
    if (!info || info.value.kind != FileKind::Regular) return unreadable(0, "not a regular file");
    if (info.value.size > kMaxDiskFileBytes)
        return unreadable(0, std::to_string(info.value.size) + " bytes is too large for a sequencer disk file");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.value.size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const SystemResult<std::size_t> got = file.value->Read(std::span(bytes).subspan(done));
        if (!got && got.error == EINTR) continue;
        if (!got) return unreadable(got.error);
        if (got.value == 0) break; // the file shrank while we read: keep what there is
        done += got.value;
    }
    bytes.resize(done);
    return bytes;
}

} // namespace

Expected<DiskFile> FolderDisk::ReadFile(std::string_view name) {
    const std::string stored = FindStoredName(platform_, folder_, name);
    if (stored.empty()) return Fail({ErrorKind::NoSuchFile, folder_, 0, std::string(name)});
    auto bytes = ReadHostFile(platform_, JoinPath(folder_, stored));
    if (!bytes) return Fail(bytes.error());
    // A damaged disk, mounted or copied, hands over the imager's text as data.
    DiskFile file{std::move(*bytes), {}, stored};
    if (const std::size_t marked = CountBadSectorMarkers(file.bytes, kFloppySectorBytes); marked != 0) {
        Damage kept{DamageKind::ImagerTextKept};
        kept.count = marked;
        file.damage.push_back(kept);
    }
    return file;
}

std::string FolderDisk::HostPath(std::string_view name) {
    const std::string stored = FindStoredName(platform_, folder_, name);
    return stored.empty() ? std::string() : JoinPath(folder_, stored);
}

} // namespace tembrix
