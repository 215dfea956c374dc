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

} // namespace

void QueueNoteOff(NoteOffQueue& queue, std::int32_t dueTime, std::uint8_t channel, std::uint8_t key) {
    queue.entries.push_back({1, dueTime, static_cast<std::uint8_t>(0x80 | (channel & 0x0F)), key, queue.queued++});
    std::push_heap(queue.entries.begin(), queue.entries.end(), DueLater{});
}

NoteOffEntry* FrontNoteOff(NoteOffQueue& queue) {
    if (queue.entries.empty() || queue.entries.front().inUse == 0) return nullptr;
    return &queue.entries.front();
}

void CompactNoteOffQueue(NoteOffQueue& queue) {
    while (!queue.entries.empty() && queue.entries.front().inUse == 0) {
        std::pop_heap(queue.entries.begin(), queue.entries.end(), DueLater{});
        queue.entries.pop_back();
    }
}

} // namespace tembrix
