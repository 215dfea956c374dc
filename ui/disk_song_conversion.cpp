#include "disk_song_conversion.h"

#include <filesystem>

#include "disk/directory_file.h"
#include "disk/disk_source.h"
#include "disk/song_list.h"
#include "engine/byte_source.h"
#include "engine/convert.h"

namespace tembrix {
namespace {

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code ignored;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ignored);
}

// The engine guards the song only when it opens it by path; here the bytes
// come through the disk, so the image and the disk's own files are checked.
bool IsPartOfDisk(const std::string& destination, DiskSource& disk, const std::string& songName)
{
    return SameFile(destination, disk.Location()) || SameFile(destination, disk.HostPath(songName))
           || SameFile(destination, disk.HostPath(kDirectoryFileName));
}

std::string SongName(DiskSource& disk, const std::string& name)
{
    const std::string host = disk.HostPath(name);
    return host.empty() ? name + " on " + disk.Location() : host;
}

} // namespace

std::string ConvertSongOnDisk(StatusWindow& statusWindow, const std::string& diskPath, int slotIndex,
                              const std::string& destinationPath)
{
    const std::string fileName = SongFileName(slotIndex);
    if (diskPath.empty())
        return std::string(kMissingDiskMessage);
    std::string error;
    const std::unique_ptr<DiskSource> disk = OpenDisk(diskPath, error);
    if (!disk)
        return "cannot read song file " + fileName + ": " + error;
    const std::string songName = SongName(*disk, fileName);
    if (IsPartOfDisk(destinationPath, *disk, fileName))
        return "refusing to write " + destinationPath + ": it would overwrite the disk " + disk->Location();
    const std::optional<DiskFile> song = disk->ReadFile(fileName, error);
    if (!song)
        return "cannot read song file " + songName + ": " + error;

    MemoryByteSource source(song->bytes);
    ConvertResult result = ConvertSong(statusWindow, source, song->bytes.size(), destinationPath);
    if (result.Failed())
        return DescribeResult(result, songName, destinationPath);
    // What the user stopped needs no word, damaged or not.
    if (result.outcome == ConvertOutcome::Cancelled)
        return {};
    if (!song->damage.empty()) {
        result.damage = result.damaged ? song->damage + "; " + result.damage : song->damage;
        result.damaged = true;
    }
    return DescribeResult(result, songName, destinationPath);
}

} // namespace tembrix
