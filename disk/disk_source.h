#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "disk/sector_map.h"
#include "engine/damage.h"
#include "engine/disk_warning.h"
#include "engine/expected.h"
#include "engine/platform_interface.h"

namespace tembrix {

// Nothing on a sequencer floppy comes near this; a bigger file is not one of
// its, and reading it whole would let a disk claim any amount of memory.
inline constexpr std::uint64_t kMaxDiskFileBytes = 16u << 20;

// One file read off a disk, whole.
struct DiskFile {
    std::vector<std::uint8_t> bytes;
    // Empty when every byte was read soundly; otherwise what was wrong
    // (unreadable sectors, clusters past the end of the image, ...), in the
    // order it was found.
    DamageList damage;
    // The file's name as the disk stores it, which words for its damage
    // name; empty where the disk does not say.
    std::string storedName;
    // The sectors of it that no read gave soundly but merging several
    // revolutions of a flux image did; empty when none.
    std::vector<SectorAddress> recovered{};
};

// Read-only access to the files in the root folder of a sequencer disk: a
// folder (a mounted floppy, copied files) or a raw FAT image or device.
class DiskSource {
public:
    virtual ~DiskSource() = default;

    // Reads the root file `name` (e.g. "mc500dir.tnb"), whatever the case of
    // its stored name. NoSuchFile (the disk's location as path, `name` as
    // detail) when there is none; FileUnreadable when it cannot be read at all.
    virtual Expected<DiskFile> ReadFile(std::string_view name) = 0;

    // The host path of the root file `name`, when the disk has real files
    // (a folder); empty otherwise.
    virtual std::string HostPath(std::string_view name) = 0;

    // Where the disk is, for messages: the folder or image path.
    virtual const std::string& Location() const = 0;

    // Problems of the disk as a whole (e.g. an image shorter than its boot
    // sector says), in the order they were found; empty when none.
    virtual DiskWarnings Warnings() const { return {}; }

    // What form the disk came in, for people: "folder", "raw image", "HFE v1";
    // empty when the source does not say.
    virtual std::string Form() const { return {}; }

    // How each sector of an image in a track-based form was read; empty for
    // folders and forms that keep no such record.
    virtual SectorMap Sectors() const { return {}; }
};

// Opens a folder, a disk image or a device, told apart by what `path` is; an
// image in any form that OpenImageForm reads. DiskUnreadable when it is none
// of them or cannot be opened, else the image's errors.
Expected<std::unique_ptr<DiskSource>> OpenDisk(Platform& platform, const std::string& path);

} // namespace tembrix
