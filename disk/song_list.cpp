/*
 * Lists a disk's songs by reading its directory file and appending one item per used slot, and
 * builds the file name that belongs to a slot.
 */
#include "disk/song_list.h"

#include <cstdio>
#include <string>

#include "disk/directory_file.h"
#include "disk/disk_source.h"

namespace tembrix {

void FillSongList(SongList& list, DiskSource* disk) {
    list.Reset();
    // A null disk takes the same path as a directory file that cannot be read.
    const Expected<DiskFile> directory = disk ? disk->ReadFile(kDirectoryFileName) : Fail({ErrorKind::DiskUnreadable});
    if (!directory) {
        list.ReportMissingDisk(kMissingDiskMessage);
        return;
    }
    for (const UsedSlot& slot : ListUsedSlots(directory->bytes)) list.Append(slot.name, slot.slotIndex);
}

std::string SongFileName(int slotIndex) {
    char digits[16];
    // Two hex digits at least, in lower case: slot 10 gives "0a", slot 255 "ff".
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(slotIndex));
    return std::string("tnb000") + digits + ".sng";
}

std::string BuildSongPath(std::string_view driveLetter, int slotIndex) {
    return std::string(driveLetter) + ":\\" + SongFileName(slotIndex);
}

} // namespace tembrix
