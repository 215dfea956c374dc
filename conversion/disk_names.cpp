/*
 * Sorts host files and song names by what a disk would call them. The two file checks share
 * FirstBytes, which turns a failed open or read into an empty buffer, so an unreadable file
 * reaches the format tests as zero bytes and not as an error. Names are compared by ASCII folding
 * alone.
 */
#include "conversion/disk_names.h"

#include <algorithm>
#include <filesystem>

#include "conversion/song_kind.h"
#include "disk/ascii_case.h"
#include "disk/directory_file.h"
#include "disk/image_form.h"
#include "disk/song_list.h"
#include "engine/utf8_path.h"

namespace tembrix {

namespace {

std::vector<std::uint8_t> FirstBytes(Platform& platform, const std::string& path, std::size_t count) {
    SystemResult<std::unique_ptr<OpenFile>> file = platform.OpenForReading(path, {});
    if (!file) return {};
    std::vector<std::uint8_t> start(count);
    const SystemResult<std::size_t> got = file.value->ReadAt(0, start);
    // Cut to what was really read, so that a short file is not judged by the zeros the buffer was
    // filled with.
    start.resize(got ? got.value : 0);
    return start;
}

} // namespace

std::string SongFileNameOf(int slotIndex) {
    return SongFileName(slotIndex);
}

bool IsSongSlot(int number) {
    return number >= 0 && number < kSlotCount;
}

std::vector<SongSlot> SongsNamed(const std::vector<SongSlot>& songs, std::string_view name) {
    std::vector<SongSlot> found;
    std::copy_if(songs.begin(), songs.end(), std::back_inserter(found),
                 [&](const SongSlot& song) { return song.name == name; });
    // The looser pass runs only when the exact one found nothing. With songs "Intro" and "INTRO",
    // asking for "Intro" gives the first alone, while "intro" gives both.
    if (found.empty())
        std::copy_if(songs.begin(), songs.end(), std::back_inserter(found),
                     [&](const SongSlot& song) { return EqualsIgnoringAsciiCase(song.name, name); });
    return found;
}

std::string FoldedSongName(std::string_view name) {
    return AsciiLower(name);
}

DiskFileRole RoleOfDiskFile(Platform& platform, const std::string& path) {
    const std::string name = TextOf(PathOf(path).filename());
    if (EqualsIgnoringAsciiCase(name, kDirectoryFileName)) return DiskFileRole::DirectoryFile;
    // The name is tested before the content, so a file without this extension is not opened.
    if (!EqualsIgnoringAsciiCase(TextOf(PathOf(name).extension()), ".sng")) return DiskFileRole::None;
    return CheckSongKind(FirstBytes(platform, path, kSongKindBytes), name, false) ? DiskFileRole::SongFile
                                                                                  : DiskFileRole::None;
}

bool LooksLikeDiskImage(Platform& platform, const std::string& path) {
    return HasImageFormSignature(FirstBytes(platform, path, kFormSignatureBytes));
}

} // namespace tembrix
