/*
 * Builds directory files with MakeDirectoryFile, passes them to ListUsedSlots and compares the
 * names and slot numbers with each row, order included. Slots a row does not mention are written
 * as free. A separate test turns slot numbers into file names with SongFileName.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "disk/directory_file.h"
#include "disk/song_list.h"
#include "tests/disk/case_label.h"
#include "tools/directory_writer.h"

namespace tembrix {
namespace {

using SongItem = std::pair<std::string, int>; // name, slotIndex

// Takes a copy, so the shared fixture stays whole. A size beyond the file's would add zeros rather
// than cut.
std::vector<std::uint8_t> CutTo(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// The gaps at slots 1, 3 and 4 tell a slot's number from its place in the list: Coda is third but
// must be reported as 5.
const std::vector<std::uint8_t> kThreeSongs = MakeDirectoryFile({
    {.slotIndex = 0, .name = "Intro"},
    {.slotIndex = 2, .name = "Verse"},
    {.slotIndex = 5, .name = "Coda"},
});

struct ListCase {
    const char* label;
    std::vector<std::uint8_t> directory;
    std::vector<SongItem> expected;
};

void PrintTo(const ListCase& row, std::ostream* out) {
    *out << row.label;
}

// In the cut rows, 20 bytes of slot 5 keep its in-use word but only part of its name, so Coda is
// dropped; a cut at 6 * kSlotSize falls just behind it, so Coda stays. The word 0x0100 would look
// free to a test of its low byte alone. The name with a NUL inside is given its length, 12, or the
// string would end at the NUL.
const ListCase kListCases[] = {
    {"slots 0, 2 and 5 in use", kThreeSongs, {{"Intro", 0}, {"Verse", 2}, {"Coda", 5}}},
    {"any non-zero in-use word counts",
     MakeDirectoryFile({
         {.slotIndex = 1, .inUse = 0x0001, .name = "one"},
         {.slotIndex = 2, .inUse = 0x0100, .name = "high byte"},
         {.slotIndex = 3, .inUse = 0xFFFF, .name = "all ones"},
         {.slotIndex = 4, .inUse = 0x0000, .name = "free but named"},
     }),
     {{"one", 1}, {"high byte", 2}, {"all ones", 3}}},
    {"a 16-character name without NUL is whole",
     MakeDirectoryFile({{.slotIndex = 0, .name = "Sixteen Chars!!!"}, {.slotIndex = 1, .name = "Next"}}),
     {{"Sixteen Chars!!!", 0}, {"Next", 1}}},
    {"a NUL at offset 5 ends the name",
     MakeDirectoryFile({{.slotIndex = 7, .name = std::string("Fifth\0hidden", 12)}}),
     {{"Fifth", 7}}},
    {"name bytes pass through unchanged",
     MakeDirectoryFile({{.slotIndex = 9, .name = "\xB1\xB2 \x7F~"}}),
     {{"\xB1\xB2 \x7F~", 9}}},
    {"the last slot is read", MakeDirectoryFile({{.slotIndex = 119, .name = "Last"}}), {{"Last", 119}}},
    {"all slots free", MakeDirectoryFile({}), {}},
    // A slot is listed only when the file holds it whole; the others are
    // neither guessed at nor reported.
    {"cut inside slot 5's name", CutTo(kThreeSongs, kSlotsOffset + 5 * kSlotSize + 20), {{"Intro", 0}, {"Verse", 2}}},
    {"cut inside slot 2's in-use word", CutTo(kThreeSongs, kSlotsOffset + 2 * kSlotSize + 1), {{"Intro", 0}}},
    {"cut right after slot 5",
     CutTo(kThreeSongs, kSlotsOffset + 6 * kSlotSize),
     {{"Intro", 0}, {"Verse", 2}, {"Coda", 5}}},
    {"shorter than the header", CutTo(kThreeSongs, 100), {}},
    {"empty file", std::vector<std::uint8_t>{}, {}},
};

class ListUsedSlotsTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListUsedSlotsTest, ListsUsedSlotsInOrder) {
    const ListCase& c = GetParam();
    std::vector<SongItem> listed;
    for (const UsedSlot& slot : ListUsedSlots(c.directory)) listed.emplace_back(slot.name, slot.slotIndex);
    EXPECT_EQ(listed, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Directories, ListUsedSlotsTest, ::testing::ValuesIn(kListCases), CaseLabel<ListCase>);

// The steps from 9 to 10 and from 31 to 64 show hex rather than decimal, and the last slot, 119,
// is 0x77.
TEST(SongFileName, FormatsTheSlotAsTwoLowerCaseHexDigits) {
    const struct {
        int slotIndex;
        const char* name;
    } cases[] = {
        {0, "tnb00000.sng"},  {9, "tnb00009.sng"},  {10, "tnb0000a.sng"},
        {31, "tnb0001f.sng"}, {64, "tnb00040.sng"}, {119, "tnb00077.sng"},
    };
    for (const auto& c : cases) EXPECT_EQ(SongFileName(c.slotIndex), c.name) << c.slotIndex;
}

} // namespace
} // namespace tembrix
