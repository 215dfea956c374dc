#include "cli/input_kind.h"

#include <fstream>
#include <vector>

#include <sys/stat.h>

#include "cli/standard_streams.h"
#include "conversion/native_platform.h"
#include "disk/image_form.h"

namespace tembrix {

namespace {

// An HFE, IMD, TD0 or compressed file is a disk even when it is too damaged
// to open, so that its error is the disk's.
bool HasImageSignature(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> start(kFormSignatureBytes);
    in.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(in.gcount()));
    return HasImageFormSignature(start);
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
        if (disk)
            input.disk = std::move(*disk);
        else
            input.error = disk.error();
    }
    return input;
}

} // namespace tembrix
