#include "engine/instrument_track.h"

#include <array>
#include <string>

#include "engine/event_list.h"
#include "engine/midi_output.h"
#include "engine/note_off_queue.h"
#include "engine/ticks.h"

namespace tembrix {

namespace {

constexpr std::uint8_t kNoteOffVelocity = 0x40;

// Writes note-offs from the front of the queue at their own ticks.
class NoteOffWriter {
public:
    NoteOffWriter(ProgressObserver& progress, StopToken stop, TrackOutput& chunk, std::int32_t& currentTime,
                  NoteOffQueue& queue)
        : progress_(progress), stop_(stop), chunk_(chunk), currentTime_(currentTime), queue_(queue) {}

    NoteOffQueue& Queue() { return queue_; }

    // Those due by `eventTime`; at the end of the track every one, for as
    // long as no stop is asked for.
    void WriteDue(std::int32_t eventTime, bool endOfTrack) {
        while (NoteOffEntry* front = FrontNoteOff(queue_)) {
            if (!(front->dueTime <= eventTime || (endOfTrack && !stop_.StopRequested()))) return;
            Write(*front);
        }
    }

    void WriteAll() {
        while (NoteOffEntry* front = FrontNoteOff(queue_)) {
            if (stop_.StopRequested()) return;
            Write(*front);
        }
    }

private:
    void Write(const NoteOffEntry& entry) {
        const std::array<std::uint8_t, 3> event = {entry.offStatus, entry.offKey, kNoteOffVelocity};
        chunk_.WriteChannelEvent(TicksBetween(currentTime_, entry.dueTime), event, event.size());
        currentTime_ = entry.dueTime;
        PopNoteOff(queue_);
        progress_.Poll();
    }

    ProgressObserver& progress_;
    StopToken stop_;
    TrackOutput& chunk_;
    std::int32_t& currentTime_;
    NoteOffQueue& queue_;
};

// How many bytes a channel event has after its delta time, by the high four
// bits of its status: none for a record that is not converted.
constexpr std::array<std::uint8_t, 16> kChannelEventSizes = {0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 2, 2, 3, 0};

std::size_t ChannelEventSize(std::uint8_t status) {
    return kChannelEventSizes[status >> 4];
}

// A MIDI reader would take such a byte for a status byte. Only the bytes
// that are written count: data2 of a two-byte event is dropped anyway.
bool HasHighDataByte(const SongEvent& record, std::size_t size) {
    return record.data1 >= 0x80 || (size == 3 && record.data2 >= 0x80);
}

} // namespace

std::uint8_t PortNumber(std::uint8_t trackOutput) {
    switch (trackOutput & 0xF0) {
    case 0x90:
    case 0xB0: return 0;
    case 0xA0: return 1;
    default: return trackOutput;
    }
}

void WriteInstrumentTrack(ProgressObserver& progress, StopToken stop, SongReader& song, SongOutput& out, int track,
                          LeftOutEvents& leftOut, NoteOffQueue& queue) {
    ClearNoteOffQueue(queue);
    const std::string number = std::to_string(track + 1);
    progress.TrackStarted(track + 1);
    // The header was checked whole before any track: a miss here is a source
    // that lost bytes since, and counts as an empty track.
    const std::uint8_t output = song.ReadU8(TrackOutputOffset(track), kSongHeader).value_or(0);
    const BlockPointer pointer =
        song.ReadBlockPointer(InstrumentTrackPointerOffset(track), kSongHeader).value_or(BlockPointer{});

    std::int32_t currentTime = 0;
    // The port, and a note-on and note-off for each record a list of this length holds.
    TrackOutput chunk(out, "Track " + number, 1 + 2 * (pointer.length / kSongEventSize));
    chunk.Write({0, {kMidiPort, PortNumber(output)}});

    NoteOffWriter noteOffs(progress, stop, chunk, currentTime, queue);
    if (pointer.length > 0) {
        EventListReader list(progress, stop, song, pointer, TrackList(track + 1));
        bool end = false;
        do {
            const EventStep step = list.NextStep();
            // An end record closing a chain of extensions ends the track too.
            end = step.endSeen || step.record.status == kEndOfList;
            const std::int32_t eventTime = AddTicks(currentTime, step.extensionSum + step.record.delta);
            noteOffs.WriteDue(eventTime, end);

            const std::size_t size = ChannelEventSize(step.record.status);
            if (size > 0 && HasHighDataByte(step.record, size)) {
                // Damage on the disk: skipped like a record that is not
                // converted, so that one byte does not cost the rest of the track.
                leftOut.Count(track);
            } else if (size > 0) {
                const std::array<std::uint8_t, 3> event = {step.record.status, step.record.data1, step.record.data2};
                chunk.WriteChannelEvent(TicksBetween(currentTime, eventTime), event, size);
                currentTime = eventTime;
                if ((step.record.status & 0xF0) == 0x90)
                    QueueNoteOff(noteOffs.Queue(), AddTicks(eventTime, step.record.gate),
                                 static_cast<std::uint8_t>(step.record.status & 0x0F), step.record.data1);
            }
            progress.Poll();
        } while (!end && !list.AtLength() && !stop.StopRequested());
    }
    // Records that ran out at the length without an end record end the track
    // as one would; a cancel leaves the pending note-offs unwritten.
    noteOffs.WriteAll();
    chunk.Close();
}

} // namespace tembrix
