/*
 * Walks the song's measure list with a running tick and adds a table entry only where the
 * signature differs from the last one kept. An unused entry, or one of zero beats, is passed over
 * and takes no time.
 */
#include "engine/measure_table.h"

#include <array>

namespace tembrix {

namespace {

constexpr std::uint8_t kUnusedBeatCode = 0xFF;

// Other codes than these four count as a quarter note.
std::uint8_t DenominatorOf(std::uint8_t beatCode) {
    switch (beatCode) {
    case 0xF1: return 16;
    case 0xF2: return 8;
    case 0xF8: return 2;
    default: return 4;
    }
}

} // namespace

void BuildMeasureTable(ProgressObserver& progress, StopToken stop, SongReader& song, MeasureTable& table) {
    table.entries.clear();
    const auto pointer = song.ReadBlockPointer(kMeasureListPointerOffset, kSongHeader);
    if (!pointer) return;
    // The length counts as signed: 32768 and more give no entries.
    const int entryCount = static_cast<std::int16_t>(pointer->length) / static_cast<int>(kMeasureListEntrySize);

    std::int32_t startTick = 0;
    for (int i = 0; i < entryCount && !stop.StopRequested(); ++i) {
        std::array<std::uint8_t, kMeasureListEntrySize> entry{};
        // Entries gathered before a failed read stay in the table.
        if (!song.ReadBytes(pointer->startOffset + kMeasureListEntrySize * static_cast<std::uint64_t>(i), entry,
                            kMeasureList))
            return;
        const std::uint8_t beatCode = entry[0];
        const std::uint8_t beats = entry[2];
        if (beatCode != kUnusedBeatCode && beats != 0) {
            const std::uint8_t denominator = DenominatorOf(beatCode);
            // Measures of 4/4, 4/4 and 3/4 leave two entries, at ticks 0 and 768.
            if (table.entries.empty() || table.entries.back().numerator != beats ||
                table.entries.back().denominator != denominator)
                table.entries.push_back({startTick, beats, denominator});
            // 384 ticks make a whole note, so a 6/8 measure adds 6 * (384 / 8) = 288.
            startTick += beats * (384 / denominator);
        }
        progress.Poll();
    }
}

} // namespace tembrix
