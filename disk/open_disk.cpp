#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>

#include "disk/disk_source.h"
#include "disk/fat_image.h"
#include "disk/file_image_reader.h"
#include "disk/folder_disk.h"

namespace tembrix {

Expected<std::unique_ptr<DiskSource>> OpenDisk(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return Fail({ErrorKind::DiskUnreadable, path, errno});
    if (S_ISDIR(info.st_mode)) {
        // Ask now, so an unreadable folder is told apart from a disk without songs.
        DIR* folder = ::opendir(path.c_str());
        if (!folder)
            return Fail({ErrorKind::DiskUnreadable, path, errno});
        ::closedir(folder);
        return std::unique_ptr<DiskSource>(std::make_unique<FolderDisk>(path));
    }
    if (!S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode))
        return Fail({ErrorKind::DiskUnreadable, path, 0, "neither a folder, a disk image nor a block device"});
    auto reader = FileImageReader::Open(path);
    if (!reader)
        return Fail(reader.error());
    auto image = FatImage::Open(std::move(*reader), path);
    if (!image)
        return Fail(image.error());
    return std::unique_ptr<DiskSource>(std::move(*image));
}

} // namespace tembrix
