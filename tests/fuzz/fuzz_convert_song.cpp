// Any bytes as a song: the conversion ends, reads nothing it was not given,
// and a completed conversion is a whole MIDI file.
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "engine/byte_sink.h"
#include "engine/byte_source.h"
#include "engine/convert.h"
#include "tests/fuzz/midi_check.h"

using namespace tembrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> song(data, size);
    NoProgress status;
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

    // The passes over those bytes keep the framing whole.
    for (const MidiForm form : {MidiForm{true, false}, MidiForm{false, true}}) {
        MemoryByteSource same(song);
        MemoryByteSink shaped;
        const ConvertResult reshaped = ConvertSong(status, StopToken{}, same, size, shaped, form, "Fuzz \xE9");
        Require(reshaped && IsWholeMidiFile(shaped.Bytes(), form.formatZero ? 1 : 9) &&
                    IsReadableMidiFile(shaped.Bytes()),
                "format 0 is a header and one closed track; a title keeps the nine");
    }

    // The same song onto a disk that fills up half way: a failure, never a crash.
    MemoryByteSource again(song);
    MemoryByteSink full(sink.Bytes().size() / 2);
    const ConvertResult cut = ConvertSong(status, StopToken{}, again, size, full);
    Require(!cut && cut.error().kind == ErrorKind::WriteFailed && cut.error().systemError == ENOSPC,
            "a full destination is a write failure");
    return 0;
}
