#include "conversion/describe.h"

#include <cstring>

#include <fmt/format.h>

#include "conversion/song_conversion.h"
#include "disk/song_list.h"
#include "engine/song_layout.h"

namespace tembrix {

namespace {

// The system's reason, else what the error itself says.
std::string Reason(const Error& error) {
    if (error.systemError != 0) return std::strerror(error.systemError);
    return error.detail.empty() ? std::string("unknown error") : error.detail;
}

} // namespace

std::string Describe(const Error& error) {
    const std::string& path = error.path;
    switch (error.kind) {
    case ErrorKind::SongUnreadable: return fmt::format("cannot read song file {}: {}", path, Reason(error));
    case ErrorKind::NotASong:
        return fmt::format("{} is not a song file: it is shorter than a song header ({} bytes)", path,
                           kSongHeaderSize);
    case ErrorKind::DiskUnreadable: return fmt::format("cannot open {}: {}", path, Reason(error));
    case ErrorKind::NotADiskImage: return fmt::format("not a FAT disk image: {}: {}", path, Reason(error));
    case ErrorKind::NoDirectoryFile: return fmt::format("{}: {} ({})", path, kMissingDiskMessage, Reason(error));
    case ErrorKind::NoSuchFile: return fmt::format("no {} on {}", error.detail, path);
    case ErrorKind::FileUnreadable: return fmt::format("cannot read {}: {}", path, Reason(error));
    case ErrorKind::NoSuchSong: return fmt::format("{}: {}", path, Reason(error));
    case ErrorKind::DestinationUnavailable: return fmt::format("cannot create {}: {}", path, Reason(error));
    case ErrorKind::DestinationIsInput:
        return fmt::format("refusing to write {}: it is part of the disk {}", path, error.context);
    case ErrorKind::DestinationIsSong:
        return fmt::format("refusing to write {}: it is the song file {} itself", path, error.context);
    case ErrorKind::DestinationExists: return fmt::format("{} already exists", path);
    case ErrorKind::DestinationNotAFile:
        return fmt::format("refusing to write {}: something other than a file is there", path);
    case ErrorKind::WriteFailed:
        return fmt::format("writing {} failed: {}; {}", path, std::strerror(error.systemError), error.detail);
    }
    return fmt::format("{}: {}", path, Reason(error));
}

std::string DescribeDamage(const ConversionReport& report) {
    if (report.damage.empty()) return {};
    return fmt::format("{} is damaged ({}): {} holds what could be converted", report.song, report.damage,
                       report.destination);
}

} // namespace tembrix
