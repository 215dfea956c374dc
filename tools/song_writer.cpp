/*
 * Turns a song described as records into the bytes of a song file: a header of 512 bytes, zero
 * where nothing is set, and the measure, setup and track lists. The record makers pack one event
 * each, and AtTicks turns absolute ticks into the deltas between records. BuildSongFile then
 * writes the header fields and has ListLayout place each list and point the header at it. It
 * copies deltas as they stand, so timed records must go through AtTicks first.
 */
#include "tools/song_writer.h"

#include <algorithm>
#include <stdexcept>

namespace tembrix {

namespace {

// Byte offsets in the header. A list pointer takes five bytes: a 16-bit offset, one unused byte
// and a 16-bit length. Tracks repeat every 16 bytes, so the last of the eight has its pointer at
// 176 and its output at 496, still below 512.
constexpr std::size_t kMeasurePointer = 32;
constexpr std::size_t kSetupPointer = 48;
constexpr std::size_t kFirstTrackPointer = 64;
constexpr std::size_t kBaseTempo = 241;
constexpr std::size_t kFirstTrackOutput = 384;
constexpr std::size_t kTrackStride = 16;

void PutLe16(std::vector<std::uint8_t>& file, std::size_t at, std::uint16_t value) {
    file[at] = static_cast<std::uint8_t>(value);
    file[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Lays lists out behind one another and fills in their header pointers.
class ListLayout {
public:
    explicit ListLayout(std::vector<std::uint8_t>& file) : file_(file) {}

    void Place(std::size_t pointerOffset, const std::vector<std::uint8_t>& bytes, const ListPlacement& placement) {
        // An explicit offset leaves next_ alone, so the following list goes where this one would
        // have gone. `at` is wider than 16 bits so that a position past 0xFFFF is noticed before
        // it is cut down.
        const std::size_t at = placement.offset ? *placement.offset : next_;
        // The header stores 16-bit offsets: no list can start further in.
        if (at > 0xFFFF) throw std::length_error("song list would start past 64 KiB");
        if (!placement.offset) next_ += bytes.size();
        if (file_.size() < at + bytes.size()) file_.resize(at + bytes.size());
        std::copy(bytes.begin(), bytes.end(), file_.begin() + static_cast<std::ptrdiff_t>(at));
        // Written after the list's bytes, so the pointer stands even when the list was placed over
        // it.
        PutLe16(file_, pointerOffset, static_cast<std::uint16_t>(at));
        file_[pointerOffset + 2] = placement.unusedByte;
        PutLe16(file_, pointerOffset + 3, placement.length.value_or(static_cast<std::uint16_t>(bytes.size())));
    }

private:
    std::vector<std::uint8_t>& file_;
    std::size_t next_ = kFirstListOffset;
};

std::vector<std::uint8_t> RecordBytes(const std::vector<SongRecord>& records) {
    std::vector<std::uint8_t> bytes;
    for (const SongRecord& r : records)
        bytes.insert(bytes.end(), {r.status, r.delta, r.data1, r.data2, static_cast<std::uint8_t>(r.gate),
                                   static_cast<std::uint8_t>(r.gate >> 8)});
    return bytes;
}

} // namespace

SongRecord NoteRecord(std::uint8_t delta, std::uint8_t channel, std::uint8_t key, std::uint8_t velocity,
                      std::uint16_t gate) {
    return {static_cast<std::uint8_t>(0x90 | (channel & 0x0F)), delta, key, velocity, gate};
}

SongRecord ControlChangeRecord(std::uint8_t delta, std::uint8_t channel, std::uint8_t controller, std::uint8_t value) {
    return {static_cast<std::uint8_t>(0xB0 | (channel & 0x0F)), delta, controller, value, 0};
}

SongRecord ProgramChangeRecord(std::uint8_t delta, std::uint8_t channel, std::uint8_t program) {
    return {static_cast<std::uint8_t>(0xC0 | (channel & 0x0F)), delta, program, 0, 0};
}

SongRecord TempoChangeRecord(std::uint8_t delta, std::uint16_t factor) {
    // The factor is split low byte first: 288 is 0x0120 and is stored as 0x20, 0x01.
    return {0xF9, delta, static_cast<std::uint8_t>(factor), static_cast<std::uint8_t>(factor >> 8), 0};
}

SongRecord ExtensionRecord(std::uint16_t amount) {
    // The amount takes up the delta byte too, so an extension record has no delta of its own.
    return {0xFE, static_cast<std::uint8_t>(amount), static_cast<std::uint8_t>(amount >> 8), 0, 0};
}

SongRecord EndRecord(std::uint8_t delta) {
    return {0xFF, delta, 0, 0, 0};
}

// Any delta already in a record is overwritten, so extension records must not be passed in: they
// would lose the low byte of their amount. The first step counts from tick 0.
std::vector<SongRecord> AtTicks(std::vector<TimedRecord> records) {
    std::stable_sort(records.begin(), records.end(),
                     [](const TimedRecord& a, const TimedRecord& b) { return a.tick < b.tick; });
    std::vector<SongRecord> out;
    std::int32_t previous = 0;
    for (TimedRecord& timed : records) {
        std::int32_t step = timed.tick - previous;
        // A delta holds at most 255, and extensions carry the rest. A step of 576 becomes an
        // extension of 321 and a delta of 255; a step of 70000 needs two, 65535 and 4210, before
        // the same 255.
        while (step > 0xFF) {
            const std::int32_t amount = std::min<std::int32_t>(step - 0xFF, 0xFFFF);
            out.push_back(ExtensionRecord(static_cast<std::uint16_t>(amount)));
            step -= amount;
        }
        timed.record.delta = static_cast<std::uint8_t>(step);
        out.push_back(timed.record);
        previous = timed.tick;
    }
    return out;
}

std::vector<std::uint8_t> BuildSongFile(const SongSpec& song) {
    std::vector<std::uint8_t> file(kFirstListOffset, 0);
    file[kBaseTempo] = song.baseTempo;
    for (std::size_t t = 0; t < song.trackOutputs.size(); ++t)
        file[kFirstTrackOutput + kTrackStride * t] = song.trackOutputs[t];

    std::vector<std::uint8_t> measures;
    for (const MeasureListEntry& m : song.measures) measures.insert(measures.end(), {m.beatCode, m.unused, m.beats});

    ListLayout layout(file);
    layout.Place(kMeasurePointer, measures, song.measurePlacement);
    layout.Place(kSetupPointer, RecordBytes(song.setup), song.setupPlacement);
    // An empty track gets a pointer as well, with length 0 unless its placement claims another.
    for (std::size_t t = 0; t < song.tracks.size(); ++t)
        layout.Place(kFirstTrackPointer + kTrackStride * t, RecordBytes(song.tracks[t]), song.trackPlacements[t]);
    return file;
}

} // namespace tembrix
