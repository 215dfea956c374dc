/*
 * Checks how a song's measure list is condensed into time signatures, each with the tick where it
 * starts. Build writes a song file in memory, reads it back and builds the table; Describe turns
 * the table into text, so a row can state its whole result in one string. Further tests stop the
 * work by a cancel and by a file that ends inside an entry, and expect the entries completed until
 * then to remain.
 */
#include "engine/measure_table.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/engine/engine_test_support.h"
#include "tests/support/case_name.h"

namespace tembrix::test {
namespace {

using case_name::PrintTo;

struct Built {
    MeasureTable table;
    // Taken from the reader once the table is built: true if the file ended inside the list.
    bool damaged = false;
};

Built Build(const SongSpec& song, ProgressObserver& progress, StopToken stop = {}) {
    const Bytes bytes = BuildSongFile(song);
    MemoryByteSource source(bytes);
    SongReader reader(source, bytes.size());
    Built built;
    BuildMeasureTable(progress, stop, reader, built.table);
    built.damaged = reader.Damaged();
    return built;
}

// One "(startTick,numerator,denominator)" for each entry, in order; an empty table gives an empty
// string.
std::string Describe(const MeasureTable& table) {
    std::string text;
    for (const TimeSignatureEntry& e : table.entries)
        text += "(" + std::to_string(e.startTick) + "," + std::to_string(e.numerator) + "," +
                std::to_string(e.denominator) + ")";
    return text;
}

struct MeasureCase {
    const char* name;
    std::vector<MeasureListEntry> measures;
    std::optional<std::uint16_t> length; // the header's claim, when not the list's size
    const char* entries;                 // (startTick,numerator,denominator)...
};

class MeasureTableCases : public EngineTest, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(MeasureTableCases, CondensesTheMeasureList) {
    SongSpec song;
    song.measures = GetParam().measures;
    song.measurePlacement.length = GetParam().length;
    song.measurePlacement.unusedByte = 0x5A; // has no effect
    NoProgress status;
    const Built built = Build(song, status);
    EXPECT_EQ(Describe(built.table), GetParam().entries);
    EXPECT_FALSE(built.damaged);
}

// An entry appears where the signature changes, at the sum of the measures before it.
// EveryBeatLength adds 7 * 24 = 168, then 6 * 48 to reach 456, then 2 * 192 to reach 840. A length
// is divided by the three bytes of an entry and the rest ignored, so 10 reads three.
INSTANTIATE_TEST_SUITE_P(
    Table, MeasureTableCases,
    ::testing::Values(
        MeasureCase{"ChangeOfNumerator", {{0xF4, 0, 4}, {0xF4, 0, 4}, {0xF4, 0, 3}}, {}, "(0,4,4)(768,3,4)"},
        MeasureCase{"ChangeOfDenominatorAlone", {{0xF4, 0, 4}, {0xF2, 0, 4}}, {}, "(0,4,4)(384,4,8)"},
        MeasureCase{
            "UnusedEntriesAddNoTime", {{0xF4, 0, 4}, {0xFF, 0, 4}, {0xF4, 0, 0}, {0xF4, 0, 3}}, {}, "(0,4,4)(384,3,4)"},
        MeasureCase{
            "OtherBeatCodeIsAQuarter", {{0xF4, 0, 4}, {0xF3, 0, 5}, {0xF4, 0, 4}}, {}, "(0,4,4)(384,5,4)(864,4,4)"},
        MeasureCase{"ByteOneChangesNothing", {{0xF4, 0, 4}, {0xF4, 0x7F, 4}}, {}, "(0,4,4)"},
        MeasureCase{"EveryBeatLength",
                    {{0xF1, 0, 7}, {0xF2, 0, 6}, {0xF8, 0, 2}, {0xF4, 0, 3}},
                    {},
                    "(0,7,16)(168,6,8)(456,2,2)(840,3,4)"},
        MeasureCase{"LengthZero", {{0xF4, 0, 4}}, 0, ""}, MeasureCase{"LengthTwo", {{0xF4, 0, 4}}, 2, ""},
        MeasureCase{"LengthTenReadsThreeEntries",
                    {{0xF4, 0, 4}, {0xF4, 0, 3}, {0xF2, 0, 6}, {0xF4, 0, 2}},
                    10,
                    "(0,4,4)(384,3,4)(672,6,8)"},
        MeasureCase{"OnlyZeroBeats", {{0xF4, 0, 0}, {0xF2, 0, 0}}, {}, ""},
        MeasureCase{"SignedLengthGivesNoEntries", {{0xF4, 0, 4}}, 0x8001, ""},
        // Beats of 128 and more count as unsigned: time only moves forward.
        MeasureCase{"BeatsAbove127", {{0xF4, 0, 200}, {0xF4, 0, 4}}, {}, "(0,200,4)(19200,4,4)"}),
    CaseName());

TEST_F(EngineTest, CancelDuringTheThirdEntryKeepsThreeAndReadsNoFourth) {
    SongSpec song;
    song.measures = {{0xF4, 0, 4}, {0xF4, 0, 3}, {0xF2, 0, 6}, {0xF4, 0, 2}};
    RecordingProgress status;
    // One poll is made per entry, so the stop arrives while the third is being handled; that entry
    // is still kept.
    status.stopAtPoll = 3;
    // The progress object is also the source of the stop token; other callers leave the token at
    // its default, which never stops.
    const Built built = Build(song, status, status.stop);
    EXPECT_EQ(Describe(built.table), "(0,4,4)(384,3,4)(672,6,8)");
    EXPECT_EQ(status.polls, 3);
}

TEST_F(EngineTest, AMeasureListPastTheEndStopsAtTheFirstPartialEntry) {
    SongSpec song;
    song.measures = {{0xF4, 0, 4}, {0xF4, 0, 3}};
    song.measurePlacement.length = 12; // claims four entries
    Bytes bytes = BuildSongFile(song);
    // One byte less leaves two of the second entry's three, too few to use, so the table ends
    // after the first.
    bytes.resize(bytes.size() - 1); // of which the second is cut short
    MemoryByteSource source(bytes);
    SongReader reader(source, bytes.size());
    MeasureTable table;
    NoProgress status;
    BuildMeasureTable(status, {}, reader, table);
    EXPECT_EQ(Describe(table), "(0,4,4)");
    // The claim of 12 bytes went past the end of the file, which the reader must report even
    // though the table is usable.
    EXPECT_TRUE(reader.Damaged());
}

} // namespace
} // namespace tembrix::test
