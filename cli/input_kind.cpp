/*
 * Decides whether a command-line path means a song file or a disk, and opens the disk when it is
 * one. OpenInput reads the path's status, tries the open, and uses the file's kind to judge what a
 * failed open means. A Disk result carries either the opened disk or an error; a SongFile result
 * carries neither.
 */
#include "cli/input_kind.h"

#include <optional>

#include <fmt/format.h>

#include "cli/standard_streams.h"
#include "conversion/disk_names.h"
#include "conversion/native_platform.h"

namespace tembrix {

namespace {

// A file that did not open as a disk but is plainly one of a disk's files,
// said with what to do with it instead of why it is no disk.
std::optional<std::string> DiskFileKind(const std::string& path) {
    switch (RoleOfDiskFile(NativePlatform(), path)) {
    case DiskFileRole::DirectoryFile: return "it is a disk's directory file: give the disk, the folder that holds it";
    case DiskFileRole::SongFile:
        return fmt::format("it is a song file: convert it with 'tembrix convert {} -o OUT.mid'", path);
    case DiskFileRole::None: break;
    }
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
    // With wantsDisk a failed status does not end here: the open below is still tried, so that the
    // error comes from it.
    if (!info && !wantsDisk) return input;
    Expected<OpenedDisk> disk = OpenedDisk::Open(NativePlatform(), path);
    const FileKind kind = info ? info.value.kind : FileKind::Other;
    const bool diskByKind = kind == FileKind::Folder || kind == FileKind::BlockDevice ||
                            (kind == FileKind::Regular && LooksLikeDiskImage(NativePlatform(), path));
    if (disk || diskByKind || wantsDisk) {
        input.kind = InputKind::Disk;
        if (disk) {
            input.disk.emplace(std::move(*disk));
            return input;
        }
        input.error = disk.error();
        // Without a disk, a regular file that does not look like an image gets this far through
        // wantsDisk alone. The system error is cleared because the reason is now the file's role,
        // not a failed call.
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
