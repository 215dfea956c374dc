/*
 * Opens a path as a disk, either a folder or an image. A folder becomes a FolderDisk; a regular
 * file or block device goes through a reader, then its image form, then the FAT layer, with
 * ownership moving along at each step. A failure at one step ends the chain with an error.
 */
#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>

#include "disk/disk_source.h"
#include "disk/fat_image.h"
#include "disk/file_image_reader.h"
#include "disk/folder_disk.h"
#include "disk/image_form.h"

namespace tembrix {

namespace {

// Fills in the path on an error raised by a layer that was not given one.
Unexpected Named(Error error, const std::string& path) {
    error.path = path;
    return Fail(std::move(error));
}

} // namespace

Expected<std::unique_ptr<DiskSource>> OpenDisk(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Fail({ErrorKind::DiskUnreadable, path, errno});
    if (S_ISDIR(info.st_mode)) {
        // Ask now, so an unreadable folder is told apart from a disk without songs.
        DIR* folder = ::opendir(path.c_str());
        if (!folder) return Fail({ErrorKind::DiskUnreadable, path, errno});
        ::closedir(folder);
        return std::unique_ptr<DiskSource>(std::make_unique<FolderDisk>(path));
    }
    if (!S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode))
        return Fail({ErrorKind::DiskUnreadable, path, 0, "neither a folder, a disk image nor a block device"});
    auto reader = FileImageReader::Open(path);
    if (!reader) return Fail(reader.error());
    auto sectors = OpenImageForm(std::move(*reader));
    if (!sectors) return Named(sectors.error(), path);
    // A boot sector that was lost says so, not only that its fields are wrong.
    const std::vector<std::string> bootDamage = (*sectors)->DescribeDamage(0, kBootSectorSize);
    // Form and damage are both read before the sectors are handed to FatImage::Open, since the
    // error text below still needs them.
    const std::string form = (*sectors)->Form();
    auto image = FatImage::Open(std::move(*sectors), path);
    if (!image) {
        Error error = image.error();
        // Other kinds of error pass unchanged, even if the boot sector is damaged.
        if (error.kind == ErrorKind::NotADiskImage && !bootDamage.empty())
            error.detail += " (" + form + ", its boot sector is damaged: " + bootDamage.front() + ")";
        return Fail(std::move(error));
    }
    return std::unique_ptr<DiskSource>(std::move(*image));
}

} // namespace tembrix
