// Any bytes as a song: the conversion ends, reads nothing it was not given,
// and a completed conversion is a whole MIDI file, the same in memory and in
// a file. A song cut short under the reader, a full destination and a stop
// half way are failures or shorter files, never a crash or a broken chunk.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/byte_sink.h"
#include "engine/byte_source.h"
#include "engine/convert.h"
#include "engine/memory_platform.h"
#include "engine/song_layout.h"
#include "tests/fuzz/midi_check.h"

using namespace tembrix;

namespace {

// Counts polls, and asks for a stop at the one numbered `stopAt` (1 the first).
class PollCounter final : public ProgressObserver {
public:
    explicit PollCounter(long stopAt = 0) : stopAt_(stopAt) {}

    void Poll() override {
        if (++polls == stopAt_) stop.RequestStop();
    }

    StopSource stop;
    long polls = 0;

private:
    long stopAt_;
};

struct FileConversion {
    ConvertResult result;
    std::optional<std::vector<std::uint8_t>> bytes; // the file's, afterwards
};

// The song through the file sink onto a file of the in-memory platform
// that holds at most `capacity` bytes.
FileConversion ConvertToFile(std::span<const std::uint8_t> song, std::uint64_t capacity) {
    MemoryPlatform platform;
    platform.SetFileCapacity(capacity);
    platform.AddFile("/song.mid", {});
    SystemResult<std::unique_ptr<OpenFile>> file = platform.OpenForWriting("/song.mid");
    Require(file.error == 0, "an empty file in memory opens for writing");
    NoProgress status;
    MemoryByteSource source(song);
    FileByteSink sink(*file.value);
    ConvertResult result = ConvertSong(status, StopToken{}, source, song.size(), sink);
    return {std::move(result), platform.Bytes("/song.mid")};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> song(data, size);
    PollCounter status;
    MemoryByteSource source(song);
    MemoryByteSink sink;
    const ConvertResult result = ConvertSong(status, StopToken{}, source, size, sink);
    Require((result && !result->cancelled) || result.error().kind == ErrorKind::NotASong,
            "a song in memory either converts or is too short");
    if (!result) {
        Require(sink.Bytes().empty(), "a song that cannot be converted writes nothing");
        return 0;
    }
    Require(IsWholeMidiFile(sink.Bytes(), 9), "a completed conversion is a header and nine closed tracks");
    Require(IsReadableMidiFile(sink.Bytes()), "whatever the song holds, a strict MIDI reader reads the file");
    const long polls = status.polls;

    // The passes over those bytes keep the framing whole.
    for (const MidiForm form : {MidiForm{true, false}, MidiForm{false, true}}) {
        MemoryByteSource same(song);
        MemoryByteSink shaped;
        const ConvertResult reshaped = ConvertSong(status, StopToken{}, same, size, shaped, form, "Fuzz \xE9");
        Require(reshaped && IsWholeMidiFile(shaped.Bytes(), form.formatZero ? 1 : 9) &&
                    IsReadableMidiFile(shaped.Bytes()),
                "format 0 is a header and one closed track; a title keeps the nine");
    }

    // A file holds what memory holds, though its sink keeps bytes back and
    // patches lengths in a buffer that may have moved on.
    const FileConversion inFile = ConvertToFile(song, UINT64_MAX);
    Require(inFile.result && inFile.bytes == sink.Bytes(), "a file gets the bytes a conversion in memory gets");

    // The same song onto a disk that fills up half way: a failure, never a crash.
    MemoryByteSource again(song);
    MemoryByteSink full(sink.Bytes().size() / 2);
    const ConvertResult cut = ConvertSong(status, StopToken{}, again, size, full);
    Require(!cut && cut.error().kind == ErrorKind::WriteFailed && cut.error().systemError == ENOSPC,
            "a full destination is a write failure");
    const FileConversion fullFile = ConvertToFile(song, sink.Bytes().size() / 2);
    Require(!fullFile.result && fullFile.result.error().kind == ErrorKind::WriteFailed &&
                fullFile.result.error().systemError == ENOSPC,
            "a full file is a write failure");

    // Half the song's bytes behind a source that says it holds them all, as
    // a file cut while it is read: without the whole header it cannot start;
    // else what is missing is damage, and the file is still whole.
    MemoryByteSource shorter(song.first(size / 2));
    MemoryByteSink fromShorter;
    const ConvertResult shortened = ConvertSong(status, StopToken{}, shorter, size, fromShorter);
    if (size / 2 < kSongHeaderSize)
        Require(!shortened && shortened.error().kind == ErrorKind::SongUnreadable && fromShorter.Bytes().empty(),
                "a song whose header cannot be read is unreadable and writes nothing");
    else
        Require(shortened && IsWholeMidiFile(fromShorter.Bytes(), 9) && IsReadableMidiFile(fromShorter.Bytes()),
                "a song read short converts as far as it goes");

    // Stopped half way through: cancelled, and each track written is closed.
    if (polls > 0) {
        PollCounter stopping(polls / 2 + 1);
        MemoryByteSource once(song);
        MemoryByteSink stopped;
        const ConvertResult halted = ConvertSong(stopping, stopping.stop, once, size, stopped);
        Require(halted && halted->cancelled && IsCutMidiFile(stopped.Bytes(), 9) && IsReadableMidiFile(stopped.Bytes()),
                "a stopped conversion is cancelled, each track it wrote closed");
    }
    return 0;
}
