#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

#include "disk/disk_source.h"
#include "disk/fat_image.h"
#include "disk/file_image_reader.h"
#include "disk/folder_disk.h"

namespace tembrix {

std::unique_ptr<DiskSource> OpenDisk(const std::string& path, std::string& error)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (S_ISDIR(info.st_mode)) {
        // Ask now, so an unreadable folder is told apart from a disk without songs.
        DIR* folder = ::opendir(path.c_str());
        if (!folder) {
            error = "cannot open " + path + ": " + std::strerror(errno);
            return nullptr;
        }
        ::closedir(folder);
        return std::make_unique<FolderDisk>(path);
    }
    if (!S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode)) {
        error = "cannot open " + path + ": neither a folder, a disk image nor a block device";
        return nullptr;
    }
    auto reader = FileImageReader::Open(path, error);
    if (!reader)
        return nullptr;
    return FatImage::Open(std::move(reader), path, error);
}

} // namespace tembrix
