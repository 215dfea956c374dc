/*
 * Classifies what already stands under a destination name. The two CompareExisting overloads
 * differ in how they open the file; CompareOpened then takes kind, identity, size and bytes from
 * that one open handle, so a name that changes meanwhile cannot mix two files. Bytes that differ
 * are walked chunk by chunk to tell a whole MIDI file from a cut one.
 */
#include "conversion/existing_file.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "conversion/midi_file_reader.h"

namespace tembrix {

namespace {

// Larger than any file a song converts to: read no further.
constexpr std::uint64_t kMostRead = 64u << 20;

// The whole open file, or nothing when it cannot be read whole.
std::optional<std::vector<std::uint8_t>> ReadWhole(OpenFile& file, std::uint64_t size) {
    // One byte more than the reported size: for 100 bytes the buffer holds 101, so the read that
    // meets the end still has room, and a full buffer proves growth.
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

// What an opened file holds against `bytes`; what could not be opened is absent or other.
ExistingFile CompareOpened(SystemResult<std::unique_ptr<OpenFile>> file, std::span<const std::uint8_t> bytes,
                           const std::vector<FileIdentity>& guarded) {
    if (!file) return file.error == ENOENT ? ExistingFile::None : ExistingFile::Other;
    const SystemResult<FileInfo> info = file.value->Info();
    if (!info || info.value.kind != FileKind::Regular) return ExistingFile::Other;
    if (IsOneOf(info.value.identity, guarded)) return ExistingFile::Other;
    // Tested before ReadWhole allocates by this size; a file this large counts as Differs without
    // a look at its chunks.
    if (info.value.size > kMostRead) return ExistingFile::Differs;
    const std::optional<std::vector<std::uint8_t>> there = ReadWhole(*file.value, info.value.size);
    if (!there) return ExistingFile::Other;
    if (std::equal(there->begin(), there->end(), bytes.begin(), bytes.end())) return ExistingFile::Same;
    return IsCompleteMidiFile(*there) ? ExistingFile::Differs : ExistingFile::Incomplete;
}

} // namespace

bool IsCompleteMidiFile(std::span<const std::uint8_t> bytes) {
    ByteCursor file(bytes);
    if (!ReadMidiHeader(file)) return false;
    // Only the framing is checked, not the events or the chunk types: a header with nothing after
    // it passes.
    while (file.Left() > 0)
        if (!ReadMidiChunk(file)) return false;
    return true;
}

ExistingFile CompareExisting(Platform& platform, const std::string& path, std::span<const std::uint8_t> bytes,
                             bool followLinks, const std::vector<FileIdentity>& guarded) {
    // Without waiting for a writer, a pipe under this name cannot hang the open; the kind check
    // then makes it Other.
    return CompareOpened(platform.OpenForReading(path, {.followLinks = followLinks, .waitForWriter = false}), bytes,
                         guarded);
}

ExistingFile CompareExisting(OpenFolder& folder, const std::string& name, std::span<const std::uint8_t> bytes,
                             const std::vector<FileIdentity>& guarded) {
    return CompareOpened(folder.OpenForReading(name), bytes, guarded);
}

} // namespace tembrix
