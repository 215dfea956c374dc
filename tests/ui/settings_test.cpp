/*
 * Checks how the global Settings record and the disks of the drive letters go to and from the
 * profile file. A test that needs a file makes a ScratchProfile, writes raw text, loads or saves,
 * and compares members or the file's exact bytes. Settings and the drive locations are shared by
 * the whole process, so the order counts: the profile comes first, then any load, then the changes
 * a save is to pick up.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>

#include <QFile>
#include <QStandardPaths>

#include "drive_location.h"
#include "profile_file.h"
#include "scratch_profile.h"
#include "settings.h"

namespace tembrix {
namespace {

using testing::ScratchProfile;

struct LoadCase {
    const char* name;
    QByteArray file; // null: no profile file at all
    QString drive;
    QString path;
    bool formatZero = false;
    bool songTitle = false;
};

// GoogleTest finds this through the type's namespace and prints the row's name in a failure, in
// place of the struct's raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SettingsLoad, TakesDefaultsOnlyForMissingKeysAndCutsToLimits) {
    const LoadCase& c = GetParam();
    ScratchProfile profile;
    if (!c.file.isNull()) profile.Write(c.file);

    LoadSettings();
    EXPECT_EQ(Settings.DriveLetter, c.drive);
    EXPECT_EQ(Settings.DefaultPath, c.path);
    EXPECT_EQ(Settings.FormatZero, c.formatZero);
    EXPECT_EQ(Settings.SongTitle, c.songTitle);
    EXPECT_EQ(profile.Exists(), !c.file.isNull()) << "loading must never create the file";
}

const QByteArray LongPath = "[Preferences]\nPath=" + QByteArray(200, 'p') + "\n";

// Format=0 alone turns formatZero on and Title=1 alone turns songTitle on; 00, yes and an empty
// value leave them off. A key that is there but empty stays empty for Drive and Path, while a
// missing one gives A and tembrix.mid. RawValues holds single backslashes in the file and expects
// them back unchanged, with the small b kept.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsLoad,
    ::testing::Values(
        LoadCase{"NoFile", QByteArray(), "A", "tembrix.mid"},
        LoadCase{"EmptyValuesStayEmpty", "[Preferences]\nDrive=\nPath=\n", "", ""},
        LoadCase{"LongDriveGivesFirstCharacter", "[Preferences]\nDrive=xyz\n", "x", "tembrix.mid"},
        LoadCase{"LongPathCutTo143", LongPath, "A", QString(143, 'p')},
        LoadCase{"KeysOfOtherSectionsDoNotCount", "[Drives]\nDrive=Q\nPath=q.mid\n", "A", "tembrix.mid"},
        LoadCase{"RawValues", "[Preferences]\nDrive=b\nPath=C:\\out\\song.mid\n", "b", "C:\\out\\song.mid"},
        LoadCase{"FormatZeroAndTitleOn", "[Preferences]\nFormat=0\nTitle=1\n", "A", "tembrix.mid", true, true},
        LoadCase{"OnlyTheirOwnValuesTurnThemOn", "[Preferences]\nFormat=00\nTitle=yes\n", "A", "tembrix.mid"},
        LoadCase{"EmptySwitchesAreOff", "[Preferences]\nFormat=\nTitle=\n", "A", "tembrix.mid"}),
    [](const ::testing::TestParamInfo<LoadCase>& row) { return std::string(row.param.name); });

TEST(Settings, SaveWritesEveryKeyAndKeepsTheRest) {
    ScratchProfile profile;
    profile.Write("[Drives]\nA=/media/floppy\n");
    // Only the letter and the path are given. The two switches keep their defaults, off, which the
    // file spells Format=1 and Title=0.
    Settings = SettingsRecord{"", "C:\\songs\\new.mid"};

    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(profile.Contents(), "[Drives]\nA=/media/floppy\n\n[Preferences]\nDrive=\nPath=C:\\songs\\new.mid\n"
                                  "Format=1\nTitle=0\n");

    Settings = SettingsRecord{};
    LoadSettings();
    EXPECT_EQ(Settings.DriveLetter, "") << "an empty letter must not come back as the default";
    EXPECT_EQ(Settings.DefaultPath, "C:\\songs\\new.mid");
    EXPECT_EQ(ResolveDrivePath("A"), "/media/floppy");

    // The two keys run opposite ways: FormatZero on is written as 0, SongTitle on as 1.
    Settings.FormatZero = Settings.SongTitle = true;
    ASSERT_TRUE(SaveSettings());
    EXPECT_TRUE(profile.Contents().endsWith("Format=0\nTitle=1\n")) << profile.Contents().toStdString();
    Settings = SettingsRecord{};
    LoadSettings();
    EXPECT_TRUE(Settings.FormatZero);
    EXPECT_TRUE(Settings.SongTitle);
}

struct SaveCase {
    const char* name;
    QString letter;
    QString location;  // the letter's disk in memory when saved
    QByteArray drives; // the [Drives] section afterwards
};

void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsSave : public ::testing::TestWithParam<SaveCase> {};

// Preferences' Ok saves everything; a dropped disk saves its letter only.
TEST_P(SettingsSave, WritesAnEntryOnlyForALetterWithADisk) {
    const SaveCase& c = GetParam();
    for (const bool everything : {true, false}) {
        SCOPED_TRACE(everything ? "SaveSettings" : "SaveDriveLocation");
        ScratchProfile profile;
        profile.Write("[Drives]\nA=/media/floppy\nB=/disks/b.img\n");
        LoadSettings();
        // Set after the load, which would put the letter back to A, since the file has no Drive
        // key.
        Settings.DriveLetter = c.letter;
        SetDriveLocation(c.letter, c.location);

        ASSERT_TRUE(everything ? SaveSettings() : SaveDriveLocation(c.letter));
        // Starts with the blank line between the sections. Path, Format and Title are the
        // defaults, as the file had none; SaveDriveLocation must add nothing of this.
        const QByteArray preferences =
            "\n[Preferences]\nDrive=" + c.letter.toUtf8() + "\nPath=tembrix.mid\nFormat=1\nTitle=0\n";
        EXPECT_EQ(profile.Contents(), everything ? c.drives + preferences : c.drives);
        EXPECT_EQ(ResolveDrivePath("A"), c.letter == "A" ? c.location : "/media/floppy");
    }
}

// A new letter goes at the end of the section, a changed one keeps its place, and an empty
// location takes the letter's line out. D has neither a disk nor a line, and an empty letter gets
// no entry even with a location, so both leave the section as it was.
INSTANTIATE_TEST_SUITE_P(
    Letters, SettingsSave,
    ::testing::Values(SaveCase{"NewDisk", "C", "/home/me/songs.img",
                               "[Drives]\nA=/media/floppy\nB=/disks/b.img\nC=/home/me/songs.img\n"},
                      SaveCase{"ChangedDisk", "A", "/mnt/floppy", "[Drives]\nA=/mnt/floppy\nB=/disks/b.img\n"},
                      SaveCase{"LetterWithoutADisk", "D", "", "[Drives]\nA=/media/floppy\nB=/disks/b.img\n"},
                      SaveCase{"DiskTakenAway", "B", "", "[Drives]\nA=/media/floppy\n"},
                      SaveCase{"NoLetter", "", "/nowhere", "[Drives]\nA=/media/floppy\nB=/disks/b.img\n"}),
    [](const ::testing::TestParamInfo<SaveCase>& row) { return std::string(row.param.name); });

TEST(Settings, TheSoundFontIsStoredWhenChosenAndTakenAwayWhenNot) {
    ScratchProfile profile;
    LoadSettings();
    EXPECT_EQ(Settings.SoundFont, "") << "no key: the system's own";

    Settings.SoundFont = "/home/me/fonts/Piano.sf2";
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(profile.Contents(),
              "[Preferences]\nDrive=A\nPath=tembrix.mid\nFormat=1\nTitle=0\nSoundFont=/home/me/fonts/Piano.sf2\n");
    Settings = SettingsRecord{};
    LoadSettings();
    EXPECT_EQ(Settings.SoundFont, "/home/me/fonts/Piano.sf2");

    // An empty font removes the whole line, unlike Drive and Path, which are written even when
    // empty.
    Settings.SoundFont.clear();
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(profile.Contents(), "[Preferences]\nDrive=A\nPath=tembrix.mid\nFormat=1\nTitle=0\n");
}

TEST(Settings, AFailedSaveSaysWhyAndKeepsTheValuesInMemory) {
    ScratchProfile profile;
    profile.Write("not a folder");
    // The folder part of this path is the plain file just written, so opening it fails with
    // ENOTDIR whatever the user's rights.
    const QString unwritable = profile.Path() + "/tembrix.ini";
    SetProfilePath(unwritable);
    Settings = SettingsRecord{"B", "new.mid"};
    SetDriveLocation("B", "/disks/b.img");

    for (const Expected<void>& saved : {SaveSettings(), SaveDriveLocation("B")}) {
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().path, unwritable.toStdString());
        EXPECT_EQ(saved.error().systemError, ENOTDIR);
    }
    EXPECT_EQ(Settings.DriveLetter, "B");
    EXPECT_EQ(Settings.DefaultPath, "new.mid");
    EXPECT_EQ(ResolveDrivePath("B"), "/disks/b.img");
    EXPECT_EQ(profile.Contents(), "not a folder");
}

TEST(Settings, UserFileLivesInTheGenericConfigFolder) {
    // An empty path means the user's own file. Only the path is asked for, so that file is neither
    // read nor written.
    SetProfilePath(QString());
    EXPECT_EQ(ProfilePath(),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/tembrix/tembrix.ini");
}

struct DriveCase {
    const char* name;
    QString letter;
    QString expected;
};

void PrintTo(const DriveCase& c, std::ostream* os) {
    *os << c.name;
}

class DriveResolution : public ::testing::TestWithParam<DriveCase> {};

TEST_P(DriveResolution, FindsTheLettersDiskAsLoaded) {
    const DriveCase& c = GetParam();
    ScratchProfile profile;
    // A has two entries and the first one counts. C's empty entry gives the same as no entry.
    profile.Write("[Drives]\nA=/media/floppy\nC=\nA=/second/entry\n");
    LoadSettings();
    // With the file gone, a lookup that read it again would find nothing for A.
    ASSERT_TRUE(QFile::remove(profile.Path()));
    EXPECT_EQ(ResolveDrivePath(c.letter), c.expected) << "the file is read once, when the settings load";
}

INSTANTIATE_TEST_SUITE_P(Letters, DriveResolution,
                         ::testing::Values(DriveCase{"Entry", "A", "/media/floppy"},
                                           DriveCase{"LowerCaseLetter", "a", "/media/floppy"},
                                           DriveCase{"NoEntry", "B", ""}, DriveCase{"EmptyEntry", "C", ""},
                                           DriveCase{"NoLetter", "", ""}),
                         [](const ::testing::TestParamInfo<DriveCase>& row) { return std::string(row.param.name); });

} // namespace
} // namespace tembrix
