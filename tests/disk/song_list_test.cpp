/*
 * Fills a song list from directory files held in memory and compares what the list was told with
 * what the directory holds. MemoryDisk supplies the file and RecordingSongList keeps the resets,
 * items and messages. The slot number stored with each item is then what builds the path of its
 * song file.
 */
#include <gtest/gtest.h>

#include <optional>

#include "disk/directory_file.h"
#include "disk/song_list.h"
#include "tests/disk/case_label.h"
#include "tests/disk/memory_disk.h"
#include "tests/disk/recording_song_list.h"
#include "tools/directory_writer.h"

namespace tembrix {
namespace {

// Meant for sizes below the file's own; a larger one would pad with zeros.
std::vector<std::uint8_t> CutTo(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Slots 1, 3 and 4 stay free, so an item's place in the list differs from its slot number after
// the first song.
const std::vector<std::uint8_t> kThreeSongs = MakeDirectoryFile({
    {.slotIndex = 0, .name = "Intro"},
    {.slotIndex = 2, .name = "Verse"},
    {.slotIndex = 5, .name = "Coda"},
});

struct ListCase {
    const char* label;
    // An empty vector is a different case: the file exists but holds no slots, so the list stays
    // empty and no message appears.
    std::optional<std::vector<std::uint8_t>> directory; // nothing: no directory file on the disk
    std::vector<SongItem> expected;
    bool missingDisk = false;
};

void PrintTo(const ListCase& row, std::ostream* out) {
    *out << row.label;
}

// The name with a NUL is built with its length, 12, since a plain literal would stop at the NUL
// and never put the hidden part into the file. Slot 119 is the highest one used. The cut files end
// inside a slot, right after one, or before the first.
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
    {"no directory file", std::nullopt, {}, true},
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

class FillSongListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(FillSongListTest, ListsUsedSlotsInOrder) {
    const ListCase& c = GetParam();
    MemoryDisk disk;
    if (c.directory) disk.Put("MC500DIR.TNB", *c.directory);
    RecordingSongList list;
    // Left over from an earlier disk; it must be gone even when nothing is listed.
    list.items = {{"stale", 42}};

    FillSongList(list, &disk);

    // Exactly one reset, whether or not the directory was found.
    EXPECT_EQ(list.resets, 1);
    EXPECT_EQ(list.items, c.expected);
    if (c.missingDisk)
        EXPECT_EQ(list.messages, std::vector<std::string>{"Cannot locate MRC format disk"});
    else
        EXPECT_TRUE(list.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Directories, FillSongListTest, ::testing::ValuesIn(kListCases), CaseLabel<ListCase>);

TEST(FillSongList, MissingDiskAfterOneWithSongsEmptiesTheListAndReportsOnce) {
    MemoryDisk withSongs;
    withSongs.Put("mc500dir.tnb", kThreeSongs);
    MemoryDisk withoutDirectory;
    // A song file without a directory does not make a disk that can be listed.
    withoutDirectory.Put("tnb00000.sng", {1, 2, 3});
    RecordingSongList list;

    FillSongList(list, &withSongs);
    ASSERT_EQ(list.items.size(), 3u);
    FillSongList(list, &withoutDirectory);
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.messages.size(), 1u);
    // No disk at all is treated like a disk without a directory: the list is emptied and a second
    // message is sent.
    FillSongList(list, nullptr);
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.messages.size(), 2u);
    // One reset for each of the three calls, the null disk included.
    EXPECT_EQ(list.resets, 3);
}

TEST(FillSongList, SecondItemBuildsThePathOfSlotTwo) {
    MemoryDisk disk;
    disk.Put("mc500dir.tnb", kThreeSongs);
    RecordingSongList list;
    FillSongList(list, &disk);
    ASSERT_EQ(list.items.size(), 3u);
    // The second item is "Verse" in slot 2. Using its list position would give tnb00001.sng,
    // another slot's file.
    EXPECT_EQ(BuildSongPath("A", list.items[1].second), "A:\\tnb00002.sng");
}

// Slot 10 becomes 0a and 119 becomes 77, so the digits are hexadecimal, in lower case and padded
// to two. An empty drive still leaves the colon and backslash.
TEST(BuildSongPath, FormatsTheSlotAsTwoLowerCaseHexDigits) {
    const struct {
        const char* drive;
        int slotIndex;
        const char* path;
    } cases[] = {
        {"A", 0, "A:\\tnb00000.sng"},  {"A", 9, "A:\\tnb00009.sng"},  {"A", 10, "A:\\tnb0000a.sng"},
        {"A", 31, "A:\\tnb0001f.sng"}, {"B", 64, "B:\\tnb00040.sng"}, {"A", 119, "A:\\tnb00077.sng"},
        {"", 1, ":\\tnb00001.sng"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuildSongPath(c.drive, c.slotIndex), c.path) << c.drive << " " << c.slotIndex;
        // Skips the drive and the two characters ":\" after it, leaving the bare file name.
        EXPECT_EQ(SongFileName(c.slotIndex), std::string(c.path).substr(std::string(c.drive).size() + 2));
    }
}

} // namespace
} // namespace tembrix
