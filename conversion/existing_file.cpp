#include "conversion/existing_file.h"

#include <algorithm>
#include <cerrno>
#include <optional>

namespace tembrix {

namespace {

// Larger than any file a song converts to: read no further.
constexpr std::uint64_t kMostRead = 64u << 20;

std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The whole open file, or nothing when it cannot be read whole.
std::optional<std::vector<std::uint8_t>> ReadWhole(OpenFile& file, std::uint64_t size) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
    std::size_t done = 0;
    for (;;) {
        const SystemResult<std::size_t> got = file.Read(std::span(bytes).subspan(done));
        if (!got && got.error == EINTR) continue;
        if (!got) return std::nullopt;
        if (got.value == 0) break;
        done += got.value;
        if (done == bytes.size()) return std::nullopt; // it grew while read
    }
    bytes.resize(done);
    return bytes;
}

} // namespace

bool IsCompleteMidiFile(std::span<const std::uint8_t> bytes) {
    constexpr std::uint8_t kHeader[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    if (bytes.size() < 14 || !std::equal(std::begin(kHeader), std::end(kHeader), bytes.begin())) return false;
    std::size_t at = 14;
    while (bytes.size() - at >= 8) {
        const std::size_t length = BigEndian32(bytes, at + 4);
        if (length > bytes.size() - at - 8) return false;
        at += 8 + length;
    }
    return at == bytes.size();
}

ExistingFile CompareExisting(Platform& platform, const std::string& path, std::span<const std::uint8_t> bytes,
                             bool followLinks, const std::vector<FileIdentity>& guarded) {
    SystemResult<std::unique_ptr<OpenFile>> file =
        platform.OpenForReading(path, {.followLinks = followLinks, .waitForWriter = false});
    if (!file) return file.error == ENOENT ? ExistingFile::None : ExistingFile::Other;
    const SystemResult<FileInfo> info = file.value->Info();
    if (!info || info.value.kind != FileKind::Regular) return ExistingFile::Other;
    if (IsOneOf(info.value.identity, guarded)) return ExistingFile::Other;
    if (info.value.size > kMostRead) return ExistingFile::Differs;
    const std::optional<std::vector<std::uint8_t>> there = ReadWhole(*file.value, info.value.size);
    if (!there) return ExistingFile::Other;
    if (std::equal(there->begin(), there->end(), bytes.begin(), bytes.end())) return ExistingFile::Same;
    return IsCompleteMidiFile(*there) ? ExistingFile::Differs : ExistingFile::Incomplete;
}

} // namespace tembrix
