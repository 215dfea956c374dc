#pragma once

#include <cstdint>
#include <string_view>

#include "engine/progress_observer.h"
#include "engine/song_layout.h"
#include "engine/stop_token.h"

namespace tembrix {

// One step of an event list: a record and the step extensions in front of it.
struct EventStep {
    SongEvent record;
    std::uint32_t extensionSum = 0;
    // The step began with an end record, or the list ran out of bytes (the
    // record is then an end record standing in for what could not be read).
    bool endSeen = false;
};

// Reads the six-byte records of one list, a step at a time.
class EventListReader {
public:
    // `what` names the list in damage reports.
    EventListReader(ProgressObserver& progress, StopToken stop, SongReader& song, BlockPointer pointer, SongPart what)
        : progress_(progress), stop_(stop), song_(song), pointer_(pointer), what_(what) {}

    // Reads a record and, while it is a step extension and no stop is asked
    // for, the records after it, polling once per extension record.
    // Inline, so that the step lives in registers rather than in memory.
    EventStep NextStep() {
        EventStep step;
        bool whole = ReadRecord(step.record);
        step.endSeen = step.record.status == kEndOfList;
        while (step.record.status == kStepExtension && !stop_.StopRequested()) {
            step.extensionSum += step.record.ExtensionAmount();
            whole = ReadRecord(step.record) && whole;
            progress_.Poll();
        }
        step.endSeen = step.endSeen || !whole;
        return step;
    }

    // The bytes read have reached the list's stored length.
    bool AtLength() const { return bytesRead_ >= pointer_.length; }

private:
    // The next record; an end record in its place when the song cannot
    // deliver it.
    bool ReadRecord(SongEvent& record) {
        std::array<std::uint8_t, kSongEventSize> copy;
        const std::uint8_t* b = song_.RecordBytes(pointer_.startOffset + bytesRead_, copy, what_);
        bytesRead_ += kSongEventSize;
        if (b == nullptr) {
            record = SongEvent{kEndOfList};
            return false;
        }
        // Field by field: a record put together and copied whole is read back slowly.
        record.status = b[0];
        record.delta = b[1];
        record.data1 = b[2];
        record.data2 = b[3];
        record.gate = ByteCursor::LoadLe16(b + 4);
        return true;
    }

    ProgressObserver& progress_;
    StopToken stop_;
    SongReader& song_;
    BlockPointer pointer_;
    SongPart what_;
    std::uint64_t bytesRead_ = 0;
};

} // namespace tembrix
