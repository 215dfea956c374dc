#include "cli/input_kind.h"

#include <sys/stat.h>

namespace tembrix {

Input OpenInput(const std::string& path, bool wantsDisk) {
    Input input;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 && !wantsDisk) return input;
    std::string error;
    input.disk = OpenDisk(path, error);
    const bool diskByKind = S_ISDIR(info.st_mode) || S_ISBLK(info.st_mode);
    if (input.disk || diskByKind || wantsDisk) {
        input.kind = InputKind::Disk;
        input.error = std::move(error);
    }
    return input;
}

} // namespace tembrix
