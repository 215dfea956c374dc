/*
 * Folds step extensions into the record after them; a failed read yields an end record, which ends
 * the loop.
 */
#include "engine/event_list.h"

namespace tembrix {

SongEvent EventListReader::ReadRecord(bool& ranOut) {
    const auto record = song_.ReadSongEvent(pointer_.startOffset + bytesRead_, what_);
    bytesRead_ += kSongEventSize;
    if (record) return *record;
    ranOut = true;
    return SongEvent{kEndOfList};
}

EventStep EventListReader::NextStep() {
    EventStep step;
    bool ranOut = false;
    step.record = ReadRecord(ranOut);
    // Taken before the loop, so an end record read after extensions does not set endSeen by
    // itself.
    step.endSeen = step.record.status == kEndOfList;
    while (step.record.status == kStepExtension && !AbortRequested) {
        step.extensionSum += step.record.ExtensionAmount();
        step.record = ReadRecord(ranOut);
        statusWindow_.PumpPendingMessage();
    }
    step.endSeen = step.endSeen || ranOut;
    return step;
}

} // namespace tembrix
