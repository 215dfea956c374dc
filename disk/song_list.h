#pragma once

#include <string>
#include <string_view>

namespace tembrix {

class DiskSource;

// Where FillSongList puts what it finds: the desktop program's list box and
// message box, or the command line's output.
class SongList {
public:
    virtual ~SongList() = default;
    virtual void Reset() = 0;
    virtual void Append(const std::string& text, int slotIndex) = 0;
    virtual void ReportMissingDisk(std::string_view message) = 0;
};

inline constexpr std::string_view kMissingDiskMessage = "Cannot locate MRC format disk";

// Empties `list`, then appends one item per used slot of the disk's
// directory file, in slot order. `disk` may be null (no disk for the drive).
void FillSongList(SongList& list, DiskSource* disk);

// "A:\tnb0000a.sng" for drive "A" and slot 10.
std::string BuildSongPath(std::string_view driveLetter, int slotIndex);

// The name part of a song path, "tnb0000a.sng", as it is looked up on a disk.
std::string SongFileName(int slotIndex);

} // namespace tembrix
