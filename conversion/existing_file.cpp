#include "conversion/existing_file.h"

#include <algorithm>
#include <cerrno>

namespace tembrix {

namespace {

// True when the open file holds `bytes` and nothing more; reads no further
// than the first difference.
bool Holds(OpenFile& file, std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> buffer(64 * 1024);
    std::size_t done = 0;
    for (;;) {
        const SystemResult<std::size_t> got = file.Read(buffer);
        if (!got && got.error == EINTR) continue;
        if (!got) return false;
        if (got.value == 0) return done == bytes.size();
        const std::size_t count = got.value;
        if (count > bytes.size() - done || !std::equal(buffer.begin(), buffer.begin() + count, bytes.begin() + done))
            return false;
        done += count;
    }
}

} // namespace

ExistingFile CompareExisting(Platform& platform, const std::string& path, std::span<const std::uint8_t> bytes,
                             bool followLinks, const std::vector<FileIdentity>& guarded) {
    SystemResult<std::unique_ptr<OpenFile>> file =
        platform.OpenForReading(path, {.followLinks = followLinks, .waitForWriter = false});
    if (!file) return file.error == ENOENT ? ExistingFile::None : ExistingFile::Other;
    const SystemResult<FileInfo> info = file.value->Info();
    if (!info || info.value.kind != FileKind::Regular) return ExistingFile::Other;
    if (IsOneOf(info.value.identity, guarded)) return ExistingFile::Other;
    if (info.value.size != bytes.size()) return ExistingFile::Differs;
    return Holds(*file.value, bytes) ? ExistingFile::Same : ExistingFile::Differs;
}

} // namespace tembrix
