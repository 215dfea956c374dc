#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "conversion/song_conversion.h"
#include "disk/sector_map.h"
#include "engine/damage.h"
#include "engine/disk_warning.h"
#include "engine/expected.h"
#include "engine/platform_interface.h"

namespace tembrix {

class DiskSource;

// A song file of a disk as reading it left it, for a list to warn of the
// songs that will not convert whole.
struct SongFileState {
    DamageList damage;      // empty when it read soundly
    std::string storedName; // the file's name as the disk stores it; empty where the disk does not say
};

// A sequencer disk as a host holds it: a folder, an image in any form or a
// device, opened once; it says where and what it is, and its songs are read
// off it when they are wanted.
class OpenedDisk {
public:
    // Told apart by what `path` is. DiskUnreadable when it is no disk or
    // cannot be opened, else the image's errors.
    static Expected<OpenedDisk> Open(Platform& platform, const std::string& path);

    OpenedDisk(OpenedDisk&&) noexcept;
    OpenedDisk& operator=(OpenedDisk&&) noexcept;
    ~OpenedDisk();

    // The folder or image path, as messages name the disk.
    const std::string& Location() const;
    // "folder", "raw image", "HFE v1", ...; empty when the disk does not say.
    std::string Form() const;
    // What is wrong with the disk as a whole; empty when nothing is.
    DiskWarnings Warnings() const;
    // How each sector of a track-based image was read; empty for folders and
    // forms that keep no such record.
    SectorMap Sectors() const;
    // The song file of `slotIndex` as the disk shows it: the name a folder
    // stores it under (TNB00003.SNG), else the sequencer's own (tnb00003.sng).
    std::string ShownSongFileName(int slotIndex) const;
    // Reads the song file of `slotIndex`, to say how it came off the disk;
    // the disk's error when it cannot be read at all.
    Expected<SongFileState> CheckSongFile(int slotIndex) const;

    // Reads the directory file: the songs, ready to convert, of a disk that
    // must outlive them. NoDirectoryFile when it has none.
    Expected<DiskConversion> Songs() const;

private:
    OpenedDisk(Platform& platform, std::unique_ptr<DiskSource> source);

    Platform* platform_;
    std::unique_ptr<DiskSource> source_;
};

} // namespace tembrix
