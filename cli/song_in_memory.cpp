/*
 * Converts one song named on the command line in memory, and returns its report with the
 * identities of the files it came from. ConvertNamedSong opens the input and follows the path for
 * a song file or for a disk; both end in Converted, which turns a failure or an interrupt into a
 * message and an exit status. AsWriteOfSong serves a later step, when writing something made from
 * the song has failed.
 */
#include "cli/song_in_memory.h"

#include "cli/disk_songs.h"
#include "cli/input_kind.h"
#include "cli/interrupt_guard.h"
#include "cli/standard_streams.h"
#include "conversion/describe.h"

namespace tembrix {

namespace {

// A cancelled conversion arrives as a successful result with a flag set, so it has to be caught
// before the report is moved out.
std::optional<SongInMemory> Converted(CliContext& context, const std::string& input, ConversionResult result,
                                      std::vector<FileIdentity> guarded, int& status) {
    if (!result) {
        context.Error(Describe(result.error()));
        status = kExitUnusable;
        return std::nullopt;
    }
    if (result->cancelled) {
        context.Error("interrupted");
        status = InterruptedExitStatus();
        return std::nullopt;
    }
    return SongInMemory{std::move(*result), std::move(guarded), input};
}

} // namespace

std::optional<SongInMemory> ConvertNamedSong(CliContext& context, const std::string& input,
                                             const std::optional<std::string>& song, int& status) {
    Input opened = OpenInput(input, song.has_value());
    ClearInterrupt();
    if (opened.kind == InputKind::SongFile)
        return Converted(context, input, ConvertGivenSongFile(context, input, Destination::Memory()),
                         GivenSongFileIdentity(context, input), status);
    // Stands for the failures below that set no status of their own; usage mistakes overwrite it.
    // A disk song that converts leaves it as it is, so the returned optional, not `status`, tells
    // success.
    status = kExitUnusable;
    if (!opened.disk) {
        context.Error(Describe(opened.error));
        return std::nullopt;
    }
    if (!song) {
        context.Error(input + " is a disk, not a song file: name a song with --song SLOT|NAME");
        status = kExitUsage;
        return std::nullopt;
    }
    const std::optional<DiskConversion> songs = OpenDiskSongs(context, *opened.disk);
    if (!songs) return std::nullopt;
    const std::optional<SongSlot> slot = ChooseDiskSong(context, *songs, *song);
    if (!slot) {
        status = kExitUsage;
        return std::nullopt;
    }
    return Converted(context, opened.disk->Location(),
                     songs->Convert(context.progress, {}, slot->slotIndex, Destination::Memory()),
                     songs->GuardedFor(slot->slotIndex), status);
}

// Equal names mean the song is itself the input file; song "A" of "disk.img" keeps the kind
// DestinationIsInput.
Error AsWriteOfSong(Error error, const std::string& songName, const std::string& input) {
    if (error.kind != ErrorKind::DestinationIsInput) return error;
    if (songName == input) error.kind = ErrorKind::DestinationIsSong;
    error.context = input;
    return error;
}

} // namespace tembrix
