#include "cli/disk_song_conversion.h"

#include "engine/byte_sink.h"
#include "engine/byte_source.h"
#include "engine/song_layout.h"

namespace tembrix {

std::optional<ConvertResult> RefusedSong(const DiskFile& song) {
    if (song.bytes.size() >= kSongHeaderSize) return std::nullopt;
    ConvertResult refused;
    refused.outcome = ConvertOutcome::SourceTooShort;
    return refused;
}

ConvertResult ConvertDiskSong(StatusWindow& statusWindow, const DiskFile& song, int fd) {
    MemoryByteSource source(song.bytes);
    FileByteSink destination(fd);
    return ConvertSong(statusWindow, source, song.bytes.size(), destination);
}

std::string DamageOf(const DiskFile& song, const ConvertResult& result) {
    std::string damage = song.damage;
    if (result.damaged) damage += (damage.empty() ? "" : "; ") + result.damage;
    return damage;
}

} // namespace tembrix
