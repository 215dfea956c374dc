#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/byte_source.h"
#include "engine/damage.h"
#include "engine/expected.h"
#include "engine/format0.h"
#include "engine/midi_form.h"
#include "engine/progress_observer.h"
#include "engine/stop_token.h"

namespace tembrix {

class ByteSink;

// A conversion that ran: to its end, or until its stop token stopped it.
struct ConvertedSong {
    bool cancelled = false; // the partial file stays, each chunk closed
    // What was found damaged: the first part that ended early, then the
    // events left out; empty when the song read soundly. A damaged song
    // converts as far as it goes.
    DamageList damage;
    // Format 0 only: the channels that tracks on different ports share.
    std::vector<PortClash> portClashes;
};

// A conversion that could not start (NotASong, SongUnreadable) or whose
// destination failed (WriteFailed). The engine knows no paths: the errors
// it returns carry none.
using ConvertResult = Expected<ConvertedSong>;

// Whether the song can be converted at all: it must hold its whole header.
// Every ConvertSong checks this first; callers that must not open the
// destination for a song that cannot be converted check it before.
Expected<void> CheckSong(ByteSource& source, std::uint64_t sourceSize);

// Converts the song in `source`, which holds `sourceSize` bytes, into
// `destination`. The sink is finished on return, so a failure to flush is in
// the result too.
ConvertResult ConvertSong(ProgressObserver& progress, StopToken stop, ByteSource& source, std::uint64_t sourceSize,
                          ByteSink& destination);

// The same in `form`: the song's `title` names the first track where `form`
// asks for it, and the one track of format 0 always. Format 0 is a merge over
// the song's model (format0.h); format 1 is written as the tracks are made.
ConvertResult ConvertSong(ProgressObserver& progress, StopToken stop, ByteSource& source, std::uint64_t sourceSize,
                          ByteSink& destination, const MidiForm& form, std::string_view title);

} // namespace tembrix
