// Which sound font a song is played with, and what is said when there is none.
#include <gtest/gtest.h>

#include <unistd.h>

#include "conversion/describe.h"
#include "conversion/native_platform.h"
#include "engine/memory_platform.h"
#include "sound/sound_font.h"
#include "tests/sound/sound_songs.h"
#include "tests/support/temp_folder.h"

namespace tembrix::test {
namespace {

class SoundFontTest : public ::testing::Test {
protected:
    // Gives each test a file that exists and can be read but is no sound font, to tell wrong
    // contents apart from a missing file.
    void SetUp() override { folder_.Write("notes.txt", {'n', 'o', 't', 'e', 's'}); }
    std::string Path(const std::string& name) const { return folder_.PathOf(name); }

    TempFolder folder_;
};

TEST_F(SoundFontTest, AChosenFileMustBeASoundFontThatCanBeRead) {
    struct Case {
        std::string chosen;
        std::string said;
    };
    // Three ways for a chosen path to fail: nothing there, the wrong contents, and a folder. All
    // share one error kind, so the sentence shown to the user is what distinguishes them.
    const Case cases[] = {
        {Path("missing.sf2"), "cannot use the sound font " + Path("missing.sf2") + ": No such file or directory"},
        {Path("notes.txt"), "cannot use the sound font " + Path("notes.txt") + ": it is not a SoundFont file"},
        {folder_.Path(), "cannot use the sound font " + folder_.Path() + ": Is a directory"},
    };
    for (const Case& c : cases) {
        const Expected<std::string> font = FindSoundFont(NativePlatform(), c.chosen);
        ASSERT_FALSE(font) << c.chosen;
        EXPECT_EQ(font.error().kind, ErrorKind::SoundFontUnusable);
        EXPECT_EQ(Describe(font.error()), c.said);
    }
}

TEST_F(SoundFontTest, WithoutAChoiceTheFirstInstalledCandidateIsTaken) {
    // Skipped here rather than in SetUp, because the other tests do not need the installed font.
    if (::access(kTestSoundFont, R_OK) != 0) GTEST_SKIP() << kTestSoundFont << " is missing";
    const Expected<std::string> font =
        FindSoundFont(NativePlatform(), {}, {Path("FluidR3_GM.sf2"), kTestSoundFont, Path("notes.txt")});
    // The first candidate does not exist, so the search must go past it without failing and stop
    // at the second. The third exists but is no sound font, and coming later it must not spoil the
    // result.
    ASSERT_TRUE(font);
    EXPECT_EQ(*font, kTestSoundFont);
    EXPECT_EQ(*FindSoundFont(NativePlatform(), kTestSoundFont), kTestSoundFont);
}

TEST_F(SoundFontTest, NoCandidateInstalledNamesThemAll) {
    const Expected<std::string> font = FindSoundFont(NativePlatform(), {}, {Path("a.sf2"), Path("b.sf2")});
    ASSERT_FALSE(font);
    EXPECT_EQ(Describe(font.error()),
              "no sound font found: none of " + Path("a.sf2") + ", " + Path("b.sf2") + " is installed");
}

// The host's files, not the system's: none of these names is on the disk.
TEST_F(SoundFontTest, IsLookedForThroughTheHostsPlatform) {
    MemoryPlatform memory;
    // Four bytes are all this file holds, and the search is expected to accept it on those: it is
    // not loaded as a font here.
    memory.AddFile("/fonts/second.sf2", {'R', 'I', 'F', 'F'});
    memory.AddFolder("/fonts/folder.sf2");
    const Expected<std::string> found = FindSoundFont(memory, {}, {"/fonts/first.sf2", "/fonts/second.sf2"});
    ASSERT_TRUE(found) << Describe(found.error());
    EXPECT_EQ(*found, "/fonts/second.sf2");

    // With a font available in the same folder, a bad choice must still be refused rather than
    // replaced by another. The system error keeps the two apart: ENOENT for the absent file,
    // EISDIR for the folder.
    const struct {
        const char* chosen;
        int error;
    } refused[] = {{"/fonts/first.sf2", ENOENT}, {"/fonts/folder.sf2", EISDIR}};
    for (const auto& row : refused) {
        const Expected<std::string> font = FindSoundFont(memory, row.chosen);
        ASSERT_FALSE(font) << row.chosen;
        EXPECT_EQ(font.error().kind, ErrorKind::SoundFontUnusable) << row.chosen;
        EXPECT_EQ(font.error().systemError, row.error) << row.chosen;
    }
}

} // namespace
} // namespace tembrix::test
