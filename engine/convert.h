#pragma once

#include <string>
#include <string_view>

#include "byte_source.h"
#include "platform.h"

namespace tembrix {

class ByteSink;

enum class ConvertOutcome {
    Completed,              // every track written
    Cancelled,              // AbortRequested stopped it; the partial file stays
    SourceUnreadable,       // the song could not be opened; nothing was written
    SourceTooShort,         // shorter than its header; nothing was written
    DestinationUnavailable, // could not be created; nothing was written
    DestinationIsSource,    // refused: it would destroy the song itself
    WriteFailed,            // a write to the destination failed part-way
};

struct ConvertResult {
    ConvertOutcome outcome = ConvertOutcome::Completed;
    // The song ended before its header said it would, or events with data
    // bytes of 0x80 or more were left out: converted as far as it goes. Can
    // accompany Completed, Cancelled and WriteFailed.
    bool damaged = false;
    int systemError = 0;  // errno behind a failure, 0 when none
    std::string damage;   // what was found damaged, for people

    // Neither a failure nor damage: nothing the user must hear of.
    bool Clean() const { return !damaged && (outcome == ConvertOutcome::Completed || outcome == ConvertOutcome::Cancelled); }
    bool Failed() const { return outcome != ConvertOutcome::Completed && outcome != ConvertOutcome::Cancelled; }
};

// Whether the song can be converted at all: it must hold its whole header.
// Failed() when not; nothing is written either way. Every ConvertSong checks
// this first; callers that open the destination themselves check it before.
ConvertResult CheckSong(ByteSource& source, std::uint64_t sourceSize);

// Converts the song file at `sourcePath` into a Standard MIDI File at
// `destinationPath`. The song is opened first; the destination is touched
// only when the song can be converted.
ConvertResult ConvertSong(StatusWindow& statusWindow, const std::string& sourcePath, const std::string& destinationPath);

// The same for a song already held elsewhere (a disk image, a test buffer).
// `sourceSize` is the number of bytes the source holds.
ConvertResult ConvertSong(StatusWindow& statusWindow, ByteSource& source, std::uint64_t sourceSize,
                          const std::string& destinationPath);

// The core: any source into any sink (tests inject failing sinks here). The
// sink is finished on return, so a failure to flush is in the result too.
ConvertResult ConvertSong(StatusWindow& statusWindow, ByteSource& source, std::uint64_t sourceSize,
                          ByteSink& destination);

// One line for people: what went wrong and with which file; empty when Clean().
std::string DescribeResult(const ConvertResult& result, std::string_view sourceName, std::string_view destinationName);

} // namespace tembrix
