#pragma once

#include <cstdint>
#include <string>

#include "engine/byte_source.h"
#include "engine/expected.h"
#include "engine/platform.h"

namespace tembrix {

class ByteSink;

// A conversion that ran: to its end, or until AbortRequested stopped it.
struct ConvertedSong {
    bool cancelled = false;  // the partial file stays, each chunk closed
    // What was found damaged, for people; empty when the song read soundly.
    // A damaged song converts as far as it goes.
    std::string damage;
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
ConvertResult ConvertSong(StatusWindow& statusWindow, ByteSource& source, std::uint64_t sourceSize,
                          ByteSink& destination);

} // namespace tembrix
