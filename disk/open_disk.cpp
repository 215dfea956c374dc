/*
 * Turns a path into a DiskSource by first asking what kind of thing lies there. A folder becomes a
 * KryoFlux set when stream files are found in it, and is otherwise served as a FolderDisk. A
 * regular file or block device is opened as an image, unless its first bytes show a KryoFlux
 * stream, which leads to the set of files beside it. Sets and images both end in OpenSectors,
 * which hands their sectors to FatImage.
 */
#include <algorithm>
#include <cerrno>

#include "disk/disk_source.h"
#include "disk/fat_image.h"
#include "disk/file_image_reader.h"
#include "disk/folder_disk.h"
#include "disk/image_form.h"
#include "disk/kryoflux_set.h"
#include "disk/kryoflux_stream.h"
#include "disk/stream_files.h"

namespace tembrix {

namespace {

Unexpected Named(Error error, const std::string& path) {
    error.path = path;
    return Fail(std::move(error));
}

Expected<std::unique_ptr<DiskSource>> OpenSectors(Expected<std::unique_ptr<ImageReader>> sectors,
                                                  const std::string& path) {
    if (!sectors) return Named(sectors.error(), path);
    // A boot sector that was lost says so, not only that its fields are wrong.
    const DamageList bootDamage = (*sectors)->DamagedSectors(0, kBootSectorSize);
    // The damage and the form are taken while `sectors` still owns its reader; the next step moves
    // it away, so neither could be asked for after a failure.
    const std::string form = (*sectors)->Form();
    auto image = FatImage::Open(std::move(*sectors), path);
    if (!image) {
        Error error = image.error();
        // Only a NotADiskImage verdict is reworded, and only when the boot sector is damaged;
        // other failures pass on as FatImage gave them.
        if (error.kind == ErrorKind::NotADiskImage && !bootDamage.empty()) {
            error.context = form;
            error.damage = {bootDamage.front()};
        }
        return Fail(std::move(error));
    }
    return std::unique_ptr<DiskSource>(std::move(*image));
}

// A KryoFlux stream file holds one track: the disk is the set beside it.
bool IsStreamFile(ImageReader& file) {
    // A file shorter than the signature length is read only as far as it goes, so the read never
    // asks for bytes past Size().
    std::vector<std::uint8_t> start(
        static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), kFormSignatureBytes)));
    return file.ReadAt(0, start) && IsKryoFluxStream(start);
}

} // namespace

Expected<std::unique_ptr<DiskSource>> OpenDisk(Platform& platform, const std::string& path) {
    const SystemResult<FileInfo> info = platform.Status(path, true);
    if (!info) return Fail({ErrorKind::DiskUnreadable, path, info.error});
    if (info.value.kind == FileKind::Folder) {
        // Ask now, so an unreadable folder is told apart from a disk without songs.
        if (const auto listed = platform.ListFolder(path); !listed)
            return Fail({ErrorKind::DiskUnreadable, path, listed.error});
        if (std::vector<StreamFile> set = StreamFilesIn(platform, path); !set.empty())
            return OpenSectors(OpenKryoFluxSet(std::move(set)), path);
        return std::unique_ptr<DiskSource>(std::make_unique<FolderDisk>(platform, path));
    }
    if (info.value.kind != FileKind::Regular && info.value.kind != FileKind::BlockDevice)
        return Fail({ErrorKind::DiskUnreadable, path, 0, "neither a folder, a disk image nor a block device"});
    auto reader = FileImageReader::Open(platform, path);
    if (!reader) return Fail(reader.error());
    if (IsStreamFile(**reader)) {
        std::vector<StreamFile> set = StreamFilesBeside(platform, path);
        if (set.empty())
            return Fail({ErrorKind::DiskUnreadable, path, 0,
                         "a KryoFlux stream file, but its name does not end in the cylinder and head (NN.S.raw)"});
        return OpenSectors(OpenKryoFluxSet(std::move(set)), path);
    }
    return OpenSectors(OpenImageForm(std::move(*reader)), path);
}

} // namespace tembrix
