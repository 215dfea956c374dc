/*
 * Converts one song in stages, opening the disk, listing its songs and converting the slot; the
 * first stage to fail ends the run with its text as the problem.
 */
#include "disk_song_conversion.h"

#include <memory>

#include "conversion/describe.h"
#include "conversion/disk_names.h"
#include "conversion/native_platform.h"
#include "conversion/opened_disk.h"

namespace tembrix {

DiskSongConversion ConvertDiskSong(ProgressObserver& progress, StopToken stop, const std::string& diskPath,
                                   int slotIndex, const Destination& destination) {
    if (diskPath.empty()) return {DescribeMissingDisk(), {}};
    const Expected<OpenedDisk> disk = OpenedDisk::Open(NativePlatform(), diskPath);
    // The disk's own error becomes the detail of an unreadable-song error, so the user also sees
    // which song file was wanted.
    if (!disk) return {Describe({ErrorKind::SongUnreadable, SongFileNameOf(slotIndex), 0, Describe(disk.error())}), {}};
    const Expected<DiskConversion> songs = disk->Songs();
    if (!songs) return {Describe(songs.error()), {}};
    ConversionResult result = songs->Convert(progress, stop, slotIndex, destination);
    if (!result) return {Describe(result.error()), {}};
    return {{}, std::move(*result)};
}

} // namespace tembrix
