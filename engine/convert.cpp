#include "engine/convert.h"

#include <array>
#include <cerrno>

#include "engine/byte_sink.h"
#include "engine/instrument_track.h"
#include "engine/left_out_events.h"
#include "engine/measure_table.h"
#include "engine/midi_output.h"
#include "engine/setup_track.h"
#include "engine/song_layout.h"

namespace tembrix {

namespace {

// The engine knows no paths: whoever gave it the song names the files.
Unexpected EngineError(ErrorKind kind, int systemError = 0) {
    return Fail({kind, {}, systemError});
}

} // namespace

Expected<void> CheckSong(ByteSource& source, std::uint64_t sourceSize) {
    if (sourceSize < kSongHeaderSize) return EngineError(ErrorKind::NotASong);
    std::array<std::uint8_t, kSongHeaderSize> header{};
    if (source.ReadAt(0, header) != header.size()) return EngineError(ErrorKind::SongUnreadable, EIO);
    return {};
}

namespace {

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

} // namespace

ConvertResult ConvertSong(StatusWindow& statusWindow, ByteSource& source, std::uint64_t sourceSize,
                          ByteSink& destination) {
    if (sourceSize < kSongHeaderSize) return EngineError(ErrorKind::NotASong);
    SongReader song(source, sourceSize);
    // The song's one read usually holds the header; only when it does not is it asked for alone.
    if (!song.Holds(0, kSongHeaderSize))
        if (Expected<void> checked = CheckSong(source, sourceSize); !checked) return Fail(checked.error());
    WriteHeaderChunk(destination);
    MeasureTable table;
    LeftOutEvents leftOut;
    BuildMeasureTable(statusWindow, song, table);
    // A failed write stops the work too: nothing after it would reach the file.
    if (!AbortRequested && destination.Error() == 0) {
        WriteSetupTrack(statusWindow, song, destination, table);
        NoteOffQueue noteOffs;
        for (int track = 0; track < kInstrumentTrackCount; ++track) {
            if (AbortRequested || destination.Error() != 0) break;
            WriteInstrumentTrack(statusWindow, song, destination, track, leftOut, noteOffs);
        }
    }

    if (const int error = destination.Finish(); error != 0) return EngineError(ErrorKind::WriteFailed, error);
    ConvertedSong converted;
    converted.cancelled = AbortRequested != 0;
    converted.damage = song.Damage();
    if (leftOut.Total() > 0) converted.damage += (converted.damage.empty() ? "" : "; ") + leftOut.Describe();
    return converted;
}

ConvertResult ConvertSong(StatusWindow& statusWindow, ByteSource& source, std::uint64_t sourceSize,
                          ByteSink& destination, const MidiForm& form, std::string_view title) {
    if (!form.formatZero && !form.songTitle) return ConvertSong(statusWindow, source, sourceSize, destination);
    MemoryByteSink format1;
    ConvertResult converted = ConvertSong(statusWindow, source, sourceSize, format1);
    if (!converted) return converted;
    // A cancelled file is passed over too: its chunks are closed.
    if (form.formatZero)
        converted->portClashes = WriteFormat0(format1.Bytes(), title, destination);
    else
        WriteRetitled(format1.Bytes(), title, destination);
    if (const int error = destination.Finish(); error != 0) return EngineError(ErrorKind::WriteFailed, error);
    return converted;
}

} // namespace tembrix
