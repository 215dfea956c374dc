#pragma once

#include <cstdint>
#include <span>

namespace tembrix {

// True when `file` is a header chunk (format 0 for one track, else 1)
// followed by exactly `trackCount` track chunks, each length field matching its bytes and each track closed with
// End of Track. What the engine writes for every song it completes.
bool IsWholeMidiFile(std::span<const std::uint8_t> file, int trackCount);

// The same for a conversion stopped on the way: the header declares
// `declared` tracks, and as many of them as were written follow, each closed.
bool IsCutMidiFile(std::span<const std::uint8_t> file, int declared);

// True when a reader of Standard MIDI Files reads `file` to its end without
// a fault and every channel event's data bytes are below 0x80, as strict
// readers require.
bool IsReadableMidiFile(std::span<const std::uint8_t> file);

// Stops the fuzzer with `what` when `holds` is false; a finding, like a crash.
void Require(bool holds, const char* what);

} // namespace tembrix
