#include "cli/input_kind.h"

#include <sys/stat.h>

namespace tembrix {

InputKind ClassifyInput(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return InputKind::SongFile;
    return S_ISDIR(info.st_mode) || S_ISBLK(info.st_mode) ? InputKind::Disk : InputKind::SongFile;
}

} // namespace tembrix
