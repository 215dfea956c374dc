#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tembrix {

// One pending note-off. Velocity is not kept: every note-off is written with 64.
struct NoteOffEntry {
    std::uint16_t inUse = 0;    // 1 while pending; the walk sets 0 once it is written
    std::int32_t dueTime = 0;   // absolute tick
    std::uint8_t offStatus = 0; // 0x80 + channel
    std::uint8_t offKey = 0;
    std::uint32_t order = 0; // queueing order, to break ties
};

// The pending note-offs of one track, earliest due first and, at the same
// tick, first queued first. It never drops a note-off.
//
// The entries are kept in due order, and writing one moves the front up.
// Note-offs mostly fall due near the order their notes were queued in (notes
// of one length do, chords nearly so), so a new one goes at the end or a few
// entries before it. One that would go before many turns the entries into a
// binary heap, until the queue runs empty: a deep queue then costs a
// logarithm per note rather than a shift of the table.
struct NoteOffQueue {
    // The usual depth is held without allocating.
    static constexpr std::size_t kUsualDepth = 400;

    NoteOffQueue() { entries.reserve(kUsualDepth); }

    // From `front` on: in due order while `inOrder`, else in heap order
    // (entries[front] is due first either way). Entries before `front` are
    // written ones not yet cleared away.
    std::vector<NoteOffEntry> entries;
    std::size_t front = 0;
    bool inOrder = true;
    std::uint32_t queued = 0;
};

// Empties the queue for another track, keeping its room.
void ClearNoteOffQueue(NoteOffQueue& queue);

// Inline below: the common cases, notes queued and written in due order.
void QueueNoteOff(NoteOffQueue& queue, std::int32_t dueTime, std::uint8_t channel, std::uint8_t key);

// The note-off due first, or null when none is pending. The walk over the due
// note-offs writes it and pops it to reach the next one.
NoteOffEntry* FrontNoteOff(NoteOffQueue& queue);

// Takes the front entry off once it is written.
void PopNoteOff(NoteOffQueue& queue);

std::size_t PendingNoteOffs(const NoteOffQueue& queue);

namespace detail {

void QueueNoteOffOutOfPlace(NoteOffQueue& queue, NoteOffEntry entry);
void CompactNoteOffHeap(NoteOffQueue& queue);

// A pending entry put together in two words, to be stored whole. One stored
// field by field and soon copied whole, as the queue moves its entries, is
// read back only after a stall.
inline NoteOffEntry PendingEntry(std::int32_t dueTime, std::uint8_t offStatus, std::uint8_t offKey,
                                 std::uint32_t order) {
    if constexpr (std::endian::native == std::endian::little && sizeof(NoteOffEntry) == 16 &&
                  offsetof(NoteOffEntry, dueTime) == 4 && offsetof(NoteOffEntry, offStatus) == 8 &&
                  offsetof(NoteOffEntry, offKey) == 9 && offsetof(NoteOffEntry, order) == 12) {
        const std::array<std::uint64_t, 2> words = {1 | std::uint64_t{static_cast<std::uint32_t>(dueTime)} << 32,
                                                    offStatus | std::uint64_t{offKey} << 8 |
                                                        std::uint64_t{order} << 32};
        // The builtin, as not every standard library has std::bit_cast yet.
        return __builtin_bit_cast(NoteOffEntry, words);
    } else {
        return {1, dueTime, offStatus, offKey, order};
    }
}

} // namespace detail

inline void QueueNoteOff(NoteOffQueue& queue, std::int32_t dueTime, std::uint8_t channel, std::uint8_t key) {
    const auto offStatus = static_cast<std::uint8_t>(0x80 | (channel & 0x0F));
    const NoteOffEntry entry = detail::PendingEntry(dueTime, offStatus, key, queue.queued++);
    std::vector<NoteOffEntry>& entries = queue.entries;
    if (queue.inOrder && entries.size() < entries.capacity() &&
        (entries.size() == queue.front || entries.back().dueTime <= dueTime)) {
        entries.push_back(entry);
        return;
    }
    detail::QueueNoteOffOutOfPlace(queue, entry);
}

inline NoteOffEntry* FrontNoteOff(NoteOffQueue& queue) {
    if (queue.front == queue.entries.size() || queue.entries[queue.front].inUse == 0) return nullptr;
    return &queue.entries[queue.front];
}

inline void PopNoteOff(NoteOffQueue& queue) {
    if (!queue.inOrder) {
        queue.entries.front().inUse = 0;
        return detail::CompactNoteOffHeap(queue);
    }
    if (++queue.front == queue.entries.size()) {
        queue.entries.clear();
        queue.front = 0;
    }
}

inline std::size_t PendingNoteOffs(const NoteOffQueue& queue) {
    return queue.entries.size() - queue.front;
}

} // namespace tembrix
