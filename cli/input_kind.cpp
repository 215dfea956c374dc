#include "cli/input_kind.h"

#include <filesystem>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "cli/standard_streams.h"
#include "conversion/native_platform.h"
#include "conversion/song_kind.h"
#include "disk/ascii_case.h"
#include "disk/directory_file.h"
#include "disk/image_form.h"
#include "engine/utf8_path.h"

namespace tembrix {

namespace {

std::vector<std::uint8_t> FirstBytes(const std::string& path, std::size_t count) {
    SystemResult<std::unique_ptr<OpenFile>> file = NativePlatform().OpenForReading(path, {});
    if (!file) return {};
    std::vector<std::uint8_t> start(count);
    const SystemResult<std::size_t> got = file.value->ReadAt(0, start);
    start.resize(got ? got.value : 0);
    return start;
}

// An HFE, IMD, TD0 or compressed file is a disk even when it is too damaged
// to open, so that its error is the disk's.
bool HasImageSignature(const std::string& path) {
    return HasImageFormSignature(FirstBytes(path, kFormSignatureBytes));
}

// A file that did not open as a disk but is plainly one of a disk's files,
// said with what to do with it instead of why it is no disk.
std::optional<std::string> DiskFileKind(const std::string& path) {
    const std::string name = TextOf(PathOf(path).filename());
    if (EqualsIgnoringAsciiCase(name, kDirectoryFileName))
        return "it is a disk's directory file: give the disk, the folder that holds it";
    const std::string extension = TextOf(PathOf(name).extension());
    if (EqualsIgnoringAsciiCase(extension, ".sng") && CheckSongKind(FirstBytes(path, kSongKindBytes), name, false))
        return fmt::format("it is a song file: convert it with 'tembrix convert {} -o OUT.mid'", path);
    return std::nullopt;
}

} // namespace

Input OpenInput(const std::string& path, bool wantsDisk) {
    Input input;
    if (IsStandardStream(path)) {
        if (wantsDisk) {
            input.kind = InputKind::Disk;
            input.error = {ErrorKind::DiskUnreadable, std::string(kStandardInput), 0,
                           "a disk is read from its folder, image or device"};
        }
        return input;
    }
    const SystemResult<FileInfo> info = NativePlatform().Status(path, true);
    if (!info && !wantsDisk) return input;
    Expected<std::unique_ptr<DiskSource>> disk = OpenDisk(NativePlatform(), path);
    const FileKind kind = info ? info.value.kind : FileKind::Other;
    const bool diskByKind = kind == FileKind::Folder || kind == FileKind::BlockDevice ||
                            (kind == FileKind::Regular && HasImageSignature(path));
    if (disk || diskByKind || wantsDisk) {
        input.kind = InputKind::Disk;
        if (disk) {
            input.disk = std::move(*disk);
            return input;
        }
        input.error = disk.error();
        if (kind == FileKind::Regular && !diskByKind)
            if (std::optional<std::string> fileKind = DiskFileKind(path)) {
                input.error.kind = ErrorKind::NotADiskImage;
                input.error.systemError = 0;
                input.error.detail = std::move(*fileKind);
            }
    }
    return input;
}

} // namespace tembrix
