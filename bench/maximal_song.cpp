#include "bench/maximal_song.h"

#include "tools/song_writer.h"

namespace tembrix {

namespace {

constexpr std::size_t kRecordSize = 6;
constexpr std::size_t kMeasureEntrySize = 3;
// The largest lengths: the measure list's counts as signed.
constexpr std::size_t kRecordCount = 0xFFFF / kRecordSize;
constexpr std::size_t kMeasureCount = 0x7FFF / kMeasureEntrySize;

constexpr std::uint8_t kNoteStep = 6;
// Notes between two tempo changes; each tempo change comes with an extension
// record, so that the setup track spreads its tempo changes over the song.
constexpr std::size_t kNotesPerGroup = 6;
constexpr std::uint16_t kTempoStep = 2400;

std::vector<SongRecord> RecordBlock(NoteOverlap overlap) {
    const std::uint16_t gate = overlap == NoteOverlap::All ? 0xFFFF : kNoteStep;
    std::vector<SongRecord> records;
    records.reserve(kRecordCount);
    while (records.size() + kNotesPerGroup + 2 < kRecordCount) {
        for (std::size_t i = 0; i < kNotesPerGroup; ++i) {
            const auto key = static_cast<std::uint8_t>(24 + records.size() % 96);
            records.push_back(NoteRecord(kNoteStep, 0, key, 100, gate));
        }
        records.push_back(ExtensionRecord(kTempoStep));
        const auto factor = static_cast<std::uint16_t>(192 + records.size() % 128);
        records.push_back(TempoChangeRecord(0, factor));
    }
    while (records.size() + 1 < kRecordCount) records.push_back(NoteRecord(kNoteStep, 0, 60, 100, gate));
    records.push_back(EndRecord());
    return records;
}

} // namespace

std::vector<std::uint8_t> MaximalSong(NoteOverlap overlap) {
    SongSpec song;
    song.baseTempo = 120;
    song.trackOutputs.fill(0x90);
    for (std::size_t i = 0; i < kMeasureCount; ++i)
        song.measures.push_back(i % 2 == 0 ? MeasureListEntry{0xF4, 0, 4} : MeasureListEntry{0xF2, 0, 6});
    song.measurePlacement.length = 0x7FFF;

    // The block follows the measure list; every event list points at it.
    const auto blockOffset = static_cast<std::uint16_t>(kFirstListOffset + kMeasureCount * kMeasureEntrySize);
    const auto blockLength = static_cast<std::uint16_t>(kRecordCount * kRecordSize);
    song.setupPlacement = {blockOffset, blockLength};
    song.tracks[0] = RecordBlock(overlap);
    for (std::size_t t = 1; t < song.tracks.size(); ++t) song.trackPlacements[t] = {blockOffset, blockLength};
    return BuildSongFile(song);
}

} // namespace tembrix
