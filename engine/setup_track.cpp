#include "engine/setup_track.h"

#include <array>
#include <bit>

#include "engine/event_list.h"
#include "engine/midi_output.h"
#include "engine/tempo.h"
#include "engine/ticks.h"

namespace tembrix {

namespace {

// Bits 31-24 of `tempo` are dropped: three bytes hold it.
void WriteSetTempo(TrackOutput& chunk, std::int32_t deltaTime, std::uint32_t tempo) {
    chunk.Write({deltaTime,
                 {kSetTempo, static_cast<std::uint8_t>(tempo >> 16), static_cast<std::uint8_t>(tempo >> 8),
                  static_cast<std::uint8_t>(tempo)}});
}

// Time signatures of `table`, written one by one as their ticks come up.
class TimeSignatureWriter {
public:
    TimeSignatureWriter(ProgressObserver& progress, TrackOutput& chunk, const MeasureTable& table,
                        std::int32_t& currentTime)
        : progress_(progress), chunk_(chunk), table_(table), currentTime_(currentTime) {}

    bool Remaining() const { return next_ < table_.entries.size(); }
    bool NextDueBy(std::int32_t tick) const { return Remaining() && table_.entries[next_].startTick <= tick; }

    void WriteNext() {
        const TimeSignatureEntry& entry = table_.entries[next_++];
        const auto power = static_cast<std::uint8_t>(std::countr_zero(entry.denominator));
        chunk_.Write({TicksBetween(currentTime_, entry.startTick), {kTimeSignature, entry.numerator, power, 0}});
        currentTime_ = entry.startTick;
        progress_.Poll();
    }

private:
    ProgressObserver& progress_;
    TrackOutput& chunk_;
    const MeasureTable& table_;
    std::int32_t& currentTime_;
    std::size_t next_ = 0;
};

} // namespace

void WriteSetupTrack(ProgressObserver& progress, StopToken stop, SongReader& song, SongOutput& out,
                     const MeasureTable& table) {
    progress.TrackStarted(0);
    // The header was checked whole before any track: a miss here is a source
    // that lost bytes since, and counts as an empty track.
    const std::uint8_t baseTempo = song.ReadU8(kBaseTempoOffset, kSongHeader).value_or(0);
    const BlockPointer pointer = song.ReadBlockPointer(kSetupTrackPointerOffset, kSongHeader).value_or(BlockPointer{});

    std::int32_t currentTime = 0;
    // The base tempo, a time signature for each entry, a change for each record.
    TrackOutput chunk(out, "Setup", 1 + table.entries.size() + pointer.length / kSongEventSize);
    WriteSetTempo(chunk, 0, BaseTempoMicroseconds(baseTempo));

    TimeSignatureWriter timeSignatures(progress, chunk, table, currentTime);
    if (pointer.length > 0) {
        EventListReader list(progress, stop, song, pointer, TrackList(0));
        EventStep step;
        do {
            step = list.NextStep();
            // Tempo changes stand only in songs that have measures.
            if (step.record.status == kTempoChange && !table.entries.empty()) {
                const std::int32_t eventTime = AddTicks(currentTime, step.extensionSum + step.record.delta);
                while (timeSignatures.NextDueBy(eventTime) && !stop.StopRequested()) timeSignatures.WriteNext();
                const auto factor = static_cast<std::uint16_t>(step.record.data1 | (step.record.data2 << 8));
                WriteSetTempo(chunk, TicksBetween(currentTime, eventTime), TempoChangeMicroseconds(baseTempo, factor));
                currentTime = eventTime;
            }
            progress.Poll();
        } while (!step.endSeen && !list.AtLength() && !stop.StopRequested());
    }
    while (timeSignatures.Remaining() && !stop.StopRequested()) timeSignatures.WriteNext();
    chunk.Close();
}

} // namespace tembrix
