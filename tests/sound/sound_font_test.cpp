// Which sound font a song is played with, and what is said when there is none.
#include <gtest/gtest.h>

#include <unistd.h>

#include "conversion/describe.h"
#include "sound/sound_font.h"
#include "tests/sound/sound_songs.h"
#include "tests/support/temp_folder.h"

namespace tembrix::test {
namespace {

// Works on paths and file contents alone, without opening a synth, so only the test that needs an
// installed font has to skip.
class SoundFontTest : public ::testing::Test {
protected:
    // A file that exists and can be read but does not hold a sound font, so that its refusal must
    // come from its contents.
    void SetUp() override { folder_.Write("notes.txt", {'n', 'o', 't', 'e', 's'}); }
    std::string Path(const std::string& name) const { return folder_.PathOf(name); }

    TempFolder folder_;
};

TEST_F(SoundFontTest, AChosenFileMustBeASoundFontThatCanBeRead) {
    struct Case {
        std::string chosen;
        std::string said;
    };
    // One case for each way a chosen file can fail: it is absent, it has the wrong contents, or it
    // is a folder. All three share one error kind, so only the text tells them apart.
    const Case cases[] = {
        {Path("missing.sf2"), "cannot use the sound font " + Path("missing.sf2") + ": No such file or directory"},
        {Path("notes.txt"), "cannot use the sound font " + Path("notes.txt") + ": it is not a SoundFont file"},
        {folder_.Path(), "cannot use the sound font " + folder_.Path() + ": Is a directory"},
    };
    for (const Case& c : cases) {
        const Expected<std::string> font = FindSoundFont(c.chosen);
        ASSERT_FALSE(font) << c.chosen;
        EXPECT_EQ(font.error().kind, ErrorKind::SoundFontUnusable);
        EXPECT_EQ(Describe(font.error()), c.said);
    }
}

TEST_F(SoundFontTest, WithoutAChoiceTheFirstInstalledCandidateIsTaken) {
    if (::access(kTestSoundFont, R_OK) != 0) GTEST_SKIP() << kTestSoundFont << " is missing";
    // The first candidate was never written to the folder and must be passed over. The search then
    // has to stop at the second.
    const Expected<std::string> font = FindSoundFont({}, {Path("FluidR3_GM.sf2"), kTestSoundFont, Path("notes.txt")});
    ASSERT_TRUE(font);
    EXPECT_EQ(*font, kTestSoundFont);
    // A usable choice comes back as the same path.
    EXPECT_EQ(*FindSoundFont(kTestSoundFont), kTestSoundFont);
}

TEST_F(SoundFontTest, NoCandidateInstalledNamesThemAll) {
    // Neither file exists, and the message must list both in the order they were given.
    const Expected<std::string> font = FindSoundFont({}, {Path("a.sf2"), Path("b.sf2")});
    ASSERT_FALSE(font);
    EXPECT_EQ(Describe(font.error()),
              "no sound font found: none of " + Path("a.sf2") + ", " + Path("b.sf2") + " is installed");
}

} // namespace
} // namespace tembrix::test
