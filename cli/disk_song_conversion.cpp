/*
 * Runs the engine on song bytes that already lie in memory: once as a check with no destination,
 * once as a conversion into a file descriptor, and joins the damage found on the way.
 */
#include "cli/disk_song_conversion.h"

#include "engine/byte_sink.h"
#include "engine/byte_source.h"

namespace tembrix {

std::optional<ConvertResult> RefusedSong(const DiskFile& song) {
    MemoryByteSource source(song.bytes);
    ConvertResult checked = CheckSong(source, song.bytes.size());
    if (!checked.Failed()) return std::nullopt;
    return checked;
}

ConvertResult ConvertDiskSong(StatusWindow& statusWindow, const DiskFile& song, int fd) {
    MemoryByteSource source(song.bytes);
    FileByteSink destination(fd);
    return ConvertSong(statusWindow, source, song.bytes.size(), destination);
}

std::string DamageOf(const DiskFile& song, const ConvertResult& result) {
    std::string damage = song.damage;
    // Disk damage "a" and conversion damage "b" give "a; b"; either alone stands without the
    // separator.
    if (result.damaged) damage += (damage.empty() ? "" : "; ") + result.damage;
    return damage;
}

} // namespace tembrix
