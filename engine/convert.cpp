#include "engine/convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/byte_sink.h"
#include "engine/file_byte_source.h"
#include "engine/instrument_track.h"
#include "engine/left_out_events.h"
#include "engine/measure_table.h"
#include "engine/midi_output.h"
#include "engine/setup_track.h"
#include "engine/song_layout.h"

namespace tembrix {

namespace {

ConvertResult Failure(ConvertOutcome outcome, int systemError = 0) {
    ConvertResult result;
    result.outcome = outcome;
    result.systemError = systemError;
    return result;
}

// Creates or truncates the destination, unless it is the song file itself.
int OpenDestination(const std::string& path, const FileByteSource* song, ConvertResult& result) {
    // Not truncated on opening: it may turn out to be the song.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        result = Failure(ConvertOutcome::DestinationUnavailable, errno);
        return -1;
    }
    struct stat info {};
    int error = ::fstat(fd, &info) == 0 ? 0 : errno;
    if (error == 0 && song != nullptr && info.st_dev == song->Device() && info.st_ino == song->Inode()) {
        ::close(fd);
        result = Failure(ConvertOutcome::DestinationIsSource);
        return -1;
    }
    if (error == 0 && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) error = errno;
    if (error != 0) {
        ::close(fd);
        result = Failure(ConvertOutcome::DestinationUnavailable, error);
        return -1;
    }
    return fd;
}

ConvertResult ConvertToPath(StatusWindow& statusWindow, ByteSource& source, std::uint64_t sourceSize,
                            const std::string& destinationPath, const FileByteSource* songFile) {
    if (ConvertResult checked = CheckSong(source, sourceSize); checked.Failed()) return checked;
    ConvertResult opened;
    const int fd = OpenDestination(destinationPath, songFile, opened);
    if (fd < 0) return opened;
    FileByteSink destination(fd);
    return ConvertSong(statusWindow, source, sourceSize, destination);
}

const char* SystemErrorText(int error) {
    return error != 0 ? std::strerror(error) : "unknown error";
}

} // namespace

ConvertResult CheckSong(ByteSource& source, std::uint64_t sourceSize) {
    if (sourceSize < kSongHeaderSize) return Failure(ConvertOutcome::SourceTooShort);
    std::array<std::uint8_t, kSongHeaderSize> header{};
    if (source.ReadAt(0, header) != header.size()) return Failure(ConvertOutcome::SourceUnreadable, EIO);
    return {};
}

void WriteHeaderChunk(ByteSink& destination) {
    static constexpr std::array<std::uint8_t, 4> kType = {'M', 'T', 'h', 'd'};
    destination.Write(kType);
    std::uint32_t length = 6;
    PutBigEndian32(&length);
    destination.Write(std::span(reinterpret_cast<const std::uint8_t*>(&length), sizeof length));
    for (std::uint16_t field : {std::uint16_t{1}, std::uint16_t{9}, std::uint16_t{96}}) {
        // Format 1, nine tracks, 96 ticks per quarter note: the song's own.
        PutBigEndian16(&field);
        destination.Write(std::span(reinterpret_cast<const std::uint8_t*>(&field), sizeof field));
    }
}

ConvertResult ConvertSong(StatusWindow& statusWindow, const std::string& sourcePath, const std::string& destinationPath) {
    FileByteSource source;
    if (const int error = source.Open(sourcePath); error != 0) return Failure(ConvertOutcome::SourceUnreadable, error);
    return ConvertToPath(statusWindow, source, source.Size(), destinationPath, &source);
}

ConvertResult ConvertSong(StatusWindow& statusWindow, ByteSource& source, std::uint64_t sourceSize,
                          const std::string& destinationPath) {
    return ConvertToPath(statusWindow, source, sourceSize, destinationPath, nullptr);
}

ConvertResult ConvertSong(StatusWindow& statusWindow, ByteSource& source, std::uint64_t sourceSize,
                          ByteSink& destination) {
    if (ConvertResult checked = CheckSong(source, sourceSize); checked.Failed()) return checked;
    SongReader song(source, sourceSize);
    WriteHeaderChunk(destination);
    MeasureTable table;
    LeftOutEvents leftOut;
    BuildMeasureTable(statusWindow, song, table);
    // A failed write stops the work too: nothing after it would reach the file.
    if (!AbortRequested && destination.Error() == 0) {
        WriteSetupTrack(statusWindow, song, destination, table);
        for (int track = 0; track < kInstrumentTrackCount; ++track) {
            if (AbortRequested || destination.Error() != 0) break;
            WriteInstrumentTrack(statusWindow, song, destination, track, leftOut);
        }
    }

    ConvertResult result;
    if (const int error = destination.Finish(); error != 0) {
        result = Failure(ConvertOutcome::WriteFailed, error);
    } else if (AbortRequested) {
        result.outcome = ConvertOutcome::Cancelled;
    }
    result.damaged = song.Damaged() || leftOut.Total() > 0;
    result.damage = song.Damage();
    if (leftOut.Total() > 0) result.damage += (result.damage.empty() ? "" : "; ") + leftOut.Describe();
    return result;
}

std::string DescribeResult(const ConvertResult& result, std::string_view sourceName, std::string_view destinationName) {
    const std::string source(sourceName);
    const std::string destination(destinationName);
    switch (result.outcome) {
    case ConvertOutcome::SourceUnreadable:
        return "cannot read song file " + source + ": " + SystemErrorText(result.systemError);
    case ConvertOutcome::SourceTooShort:
        return source + " is not a song file: it is shorter than a song header (" +
               std::to_string(kSongHeaderSize) + " bytes)";
    case ConvertOutcome::DestinationUnavailable:
        return "cannot create " + destination + ": " + SystemErrorText(result.systemError);
    case ConvertOutcome::DestinationIsSource:
        return "refusing to write " + destination + ": it is the song file " + source + " itself";
    case ConvertOutcome::WriteFailed:
        return "writing " + destination + " failed: " + SystemErrorText(result.systemError) + "; it is incomplete";
    case ConvertOutcome::Completed:
    case ConvertOutcome::Cancelled:
        break;
    }
    if (!result.damaged) return {};
    return source + " is damaged (" + result.damage + "): " + destination + " holds what could be converted";
}

} // namespace tembrix
