#include "cli/input_kind.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include <sys/stat.h>

#include "cli/standard_streams.h"
#include "conversion/native_platform.h"
#include "conversion/song_kind.h"
#include "disk/ascii_case.h"
#include "disk/directory_file.h"
#include "disk/image_form.h"

namespace tembrix {

namespace {

std::vector<std::uint8_t> FirstBytes(const std::string& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> start(count);
    in.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(in.gcount()));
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
    const std::string name = std::filesystem::path(path).filename().string();
    if (EqualsIgnoringAsciiCase(name, kDirectoryFileName))
        return "it is a disk's directory file: give the disk, the folder that holds it";
    const std::string extension = std::filesystem::path(name).extension().string();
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
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 && !wantsDisk) return input;
    Expected<std::unique_ptr<DiskSource>> disk = OpenDisk(NativePlatform(), path);
    const bool diskByKind =
        S_ISDIR(info.st_mode) || S_ISBLK(info.st_mode) || (S_ISREG(info.st_mode) && HasImageSignature(path));
    if (disk || diskByKind || wantsDisk) {
        input.kind = InputKind::Disk;
        if (disk) {
            input.disk = std::move(*disk);
            return input;
        }
        input.error = disk.error();
        if (S_ISREG(info.st_mode) && !diskByKind)
            if (std::optional<std::string> kind = DiskFileKind(path)) {
                input.error.kind = ErrorKind::NotADiskImage;
                input.error.systemError = 0;
                input.error.detail = std::move(*kind);
            }
    }
    return input;
}

} // namespace tembrix
