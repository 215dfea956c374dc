#include "disk_song_conversion.h"

#include <memory>

#include "conversion/describe.h"
#include "conversion/native_platform.h"
#include "disk/disk_source.h"
#include "disk/song_list.h"

namespace tembrix {

DiskSongConversion ConvertDiskSong(ProgressObserver& progress, StopToken stop, const std::string& diskPath,
                                   int slotIndex, const Destination& destination) {
    if (diskPath.empty()) return {std::string(kMissingDiskMessage), {}};
    const Expected<std::unique_ptr<DiskSource>> disk = OpenDisk(NativePlatform(), diskPath);
    if (!disk) return {Describe({ErrorKind::SongUnreadable, SongFileName(slotIndex), 0, Describe(disk.error())}), {}};
    const Expected<DiskConversion> songs = DiskConversion::Open(NativePlatform(), **disk);
    if (!songs) return {Describe(songs.error()), {}};
    ConversionResult result = songs->Convert(progress, stop, slotIndex, destination);
    if (!result) return {Describe(result.error()), {}};
    return {{}, std::move(*result)};
}

} // namespace tembrix
