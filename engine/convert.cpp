#include "engine/convert.h"

#include <array>
#include <cerrno>

#include "engine/byte_sink.h"
#include "engine/format0.h"
#include "engine/instrument_track.h"
#include "engine/left_out_events.h"
#include "engine/measure_table.h"
#include "engine/setup_track.h"
#include "engine/song_layout.h"
#include "engine/song_output.h"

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

// Puts the song's tracks into `output`, which ConvertSong makes once the
// song is known to be convertible.
template <typename MakeOutput>
ConvertResult ConvertInto(ProgressObserver& progress, StopToken stop, ByteSource& source, std::uint64_t sourceSize,
                          MakeOutput makeOutput) {
    if (sourceSize < kSongHeaderSize) return EngineError(ErrorKind::NotASong);
    SongReader song(source, sourceSize);
    // The song's one read usually holds the header; only when it does not is it asked for alone.
    if (!song.Holds(0, kSongHeaderSize))
        if (Expected<void> checked = CheckSong(source, sourceSize); !checked) return Fail(checked.error());
    progress.SongStarted();
    SongOutput output = makeOutput();
    MeasureTable table;
    LeftOutEvents leftOut;
    BuildMeasureTable(progress, stop, song, table);
    // A failed write stops the work too: nothing after it would reach the file.
    if (!stop.StopRequested() && !output.Failed()) {
        WriteSetupTrack(progress, stop, song, output, table);
        if (output.FileBytes() != 0) progress.BytesWritten(output.FileBytes());
        NoteOffQueue noteOffs;
        for (int track = 0; track < kInstrumentTrackCount; ++track) {
            if (stop.StopRequested() || output.Failed()) break;
            WriteInstrumentTrack(progress, stop, song, output, track, leftOut, noteOffs);
            if (output.FileBytes() != 0) progress.BytesWritten(output.FileBytes());
        }
    }

    ConvertedSong converted;
    converted.cancelled = stop.StopRequested();
    if (song.EndedEarly()) converted.damage.push_back(*song.EndedEarly());
    leftOut.AppendTo(converted.damage);
    return converted;
}

} // namespace

ConvertResult ConvertSong(ProgressObserver& progress, StopToken stop, ByteSource& source, std::uint64_t sourceSize,
                          ByteSink& destination) {
    return ConvertSong(progress, stop, source, sourceSize, destination, MidiForm{}, {});
}

ConvertResult ConvertSong(ProgressObserver& progress, StopToken stop, ByteSource& source, std::uint64_t sourceSize,
                          ByteSink& destination, const MidiForm& form, std::string_view title) {
    SongModel model;
    const std::optional<std::string_view> firstTrackName =
        form.songTitle ? std::optional<std::string_view>(title) : std::nullopt;
    ConvertResult converted =
        form.formatZero ? ConvertInto(progress, stop, source, sourceSize, [&model] { return SongOutput(model); })
                        : ConvertInto(progress, stop, source, sourceSize, [&destination, firstTrackName] {
                              return SongOutput(destination, firstTrackName);
                          });
    if (!converted) return converted;
    // A cancelled song is written too: as far as it went, each track closed.
    if (form.formatZero) converted->portClashes = WriteFormat0(model, title, destination);
    if (const int error = destination.Finish(); error != 0) return EngineError(ErrorKind::WriteFailed, error);
    return converted;
}

} // namespace tembrix
