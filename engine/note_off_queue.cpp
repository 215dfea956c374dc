#include "engine/note_off_queue.h"

#include <algorithm>

namespace tembrix {

namespace {

// Heap order: "a comes after b". A type rather than a function, so that the
// heap's inner loops inline it.
struct DueLater {
    bool operator()(const NoteOffEntry& a, const NoteOffEntry& b) const {
        if (a.dueTime != b.dueTime) return a.dueTime > b.dueTime;
        return a.order > b.order;
    }
};

// A note-off due before this many pending ones turns the queue into a heap:
// moving them all up for each such note would cost a shift of the table.
constexpr std::size_t kMostMovedUp = 32;

// Clears away the written entries in front, so that they take no room.
void DropWritten(NoteOffQueue& queue) {
    queue.entries.erase(queue.entries.begin(), queue.entries.begin() + static_cast<std::ptrdiff_t>(queue.front));
    queue.front = 0;
}

} // namespace

void ClearNoteOffQueue(NoteOffQueue& queue) {
    queue.entries.clear();
    queue.front = 0;
    queue.inOrder = true;
    queue.queued = 0;
}

namespace detail {

// Where the table is full, or the note-off falls due before the last one.
void QueueNoteOffOutOfPlace(NoteOffQueue& queue, NoteOffEntry entry) {
    std::vector<NoteOffEntry>& entries = queue.entries;
    if (queue.inOrder) {
        // Written entries make room before the table grows, once they are an
        // eighth of it: so each is moved a few times at most, and the table
        // holds no more than 8/7 of the entries pending at once, and twice that.
        if (entries.size() == entries.capacity() && queue.front >= entries.size() / 8) DropWritten(queue);
        // Behind every pending one due at its tick or earlier.
        auto at = entries.end();
        std::size_t later = 0;
        while (at != entries.begin() + static_cast<std::ptrdiff_t>(queue.front) && (at - 1)->dueTime > entry.dueTime &&
               later <= kMostMovedUp) {
            --at;
            ++later;
        }
        if (later <= kMostMovedUp) {
            entries.insert(at, entry);
            return;
        }
        // Entries in due order are a heap already.
        DropWritten(queue);
        queue.inOrder = false;
    }
    entries.push_back(entry);
    std::push_heap(entries.begin(), entries.end(), DueLater{});
}

void CompactNoteOffHeap(NoteOffQueue& queue) {
    std::vector<NoteOffEntry>& entries = queue.entries;
    while (!entries.empty() && entries.front().inUse == 0) {
        std::pop_heap(entries.begin(), entries.end(), DueLater{});
        entries.pop_back();
    }
    // One entry or none is in order.
    queue.inOrder = entries.size() <= 1;
}

} // namespace detail

} // namespace tembrix
