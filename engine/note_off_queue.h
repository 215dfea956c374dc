#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tembrix {

// One pending note-off. Velocity is not kept: every note-off is written with 64.
struct NoteOffEntry {
    std::uint16_t inUse = 0;  // 1 while pending; the walk sets 0 once it is written
    std::int32_t dueTime = 0; // absolute tick
    std::uint8_t offStatus = 0; // 0x80 + channel
    std::uint8_t offKey = 0;
    std::uint32_t order = 0;  // queueing order, to break ties
};

// The pending note-offs of one track, earliest due first and, at the same
// tick, first queued first. A binary heap: it never drops a note-off, and a
// deep queue costs a logarithm per note rather than a shift of the table.
struct NoteOffQueue {
    // The usual depth is held without allocating.
    static constexpr std::size_t kUsualDepth = 400;

    NoteOffQueue() { entries.reserve(kUsualDepth); }

    std::vector<NoteOffEntry> entries;  // heap order; entries.front() is due first
    std::uint32_t queued = 0;
};

void QueueNoteOff(NoteOffQueue& queue, std::int32_t dueTime, std::uint8_t channel, std::uint8_t key);

// The note-off due first, or null when none is pending. The walk over the due
// note-offs writes it, sets its inUse to 0 and compacts the queue to reach the
// next one.
NoteOffEntry* FrontNoteOff(NoteOffQueue& queue);

// Removes the entries at the front that the walk has written, bringing the
// next pending one to the front.
void CompactNoteOffQueue(NoteOffQueue& queue);

} // namespace tembrix
