#include "cli/input_kind.h"

#include <sys/stat.h>

#include "cli/standard_streams.h"

namespace tembrix {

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
    Expected<std::unique_ptr<DiskSource>> disk = OpenDisk(path);
    const bool diskByKind = S_ISDIR(info.st_mode) || S_ISBLK(info.st_mode);
    if (disk || diskByKind || wantsDisk) {
        input.kind = InputKind::Disk;
        if (disk) input.disk = std::move(*disk);
        else input.error = disk.error();
    }
    return input;
}

} // namespace tembrix
