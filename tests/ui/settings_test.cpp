#include <gtest/gtest.h>

#include <ostream>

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
    QByteArray file;   // null: no profile file at all
    QString drive;
    QString path;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class SettingsLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SettingsLoad, TakesDefaultsOnlyForMissingKeysAndCutsToLimits)
{
    const LoadCase& c = GetParam();
    ScratchProfile profile;
    if (!c.file.isNull())
        profile.Write(c.file);

    LoadSettings();
    EXPECT_EQ(Settings.DriveLetter, c.drive);
    EXPECT_EQ(Settings.DefaultPath, c.path);
    EXPECT_EQ(profile.Exists(), !c.file.isNull()) << "loading must never create the file";
}

const QByteArray LongPath = "[Preferences]\nPath=" + QByteArray(200, 'p') + "\n";

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsLoad,
    ::testing::Values(
        LoadCase{"NoFile", QByteArray(), "A", "tembrix.mid"},
        LoadCase{"EmptyValuesStayEmpty", "[Preferences]\nDrive=\nPath=\n", "", ""},
        LoadCase{"LongDriveGivesFirstCharacter", "[Preferences]\nDrive=xyz\n", "x", "tembrix.mid"},
        LoadCase{"LongPathCutTo143", LongPath, "A", QString(143, 'p')},
        LoadCase{"KeysOfOtherSectionsDoNotCount", "[Drives]\nDrive=Q\nPath=q.mid\n", "A", "tembrix.mid"},
        LoadCase{"RawValues", "[Preferences]\nDrive=b\nPath=C:\\out\\song.mid\n", "b", "C:\\out\\song.mid"}),
    [](const ::testing::TestParamInfo<LoadCase>& row) { return std::string(row.param.name); });

TEST(Settings, SaveWritesBothKeysAndKeepsTheRest)
{
    ScratchProfile profile;
    profile.Write("[Drives]\nA=/media/floppy\n");
    Settings = SettingsRecord{"", "C:\\songs\\new.mid"};

    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(profile.Contents(),
              "[Drives]\nA=/media/floppy\n\n[Preferences]\nDrive=\nPath=C:\\songs\\new.mid\n");

    Settings = SettingsRecord{};
    LoadSettings();
    EXPECT_EQ(Settings.DriveLetter, "") << "an empty letter must not come back as the default";
    EXPECT_EQ(Settings.DefaultPath, "C:\\songs\\new.mid");
}

TEST(Settings, UserFileLivesInTheGenericConfigFolder)
{
    SetProfilePath(QString());
    EXPECT_EQ(ProfilePath(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                 + "/tembrix/tembrix.ini");
}

struct DriveCase {
    const char* name;
    QString letter;
    QString expected;
};

void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.name; }

class DriveResolution : public ::testing::TestWithParam<DriveCase> {};

TEST_P(DriveResolution, FindsTheLettersDisk)
{
    const DriveCase& c = GetParam();
    ScratchProfile profile;
    profile.Write("[Drives]\nA=/media/floppy\nC=\n");
    EXPECT_EQ(ResolveDrivePath(c.letter), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, DriveResolution,
    ::testing::Values(
        DriveCase{"Entry", "A", "/media/floppy"},
        DriveCase{"LowerCaseLetter", "a", "/media/floppy"},
        DriveCase{"NoEntry", "B", ""},
        DriveCase{"EmptyEntry", "C", ""},
        DriveCase{"NoLetter", "", ""}),
    [](const ::testing::TestParamInfo<DriveCase>& row) { return std::string(row.param.name); });

TEST(DriveLocation, StoresUnderItsLetterOnly)
{
    ScratchProfile profile;
    EXPECT_FALSE(StoreDriveLocation("", "/nowhere"));
    EXPECT_FALSE(profile.Exists());

    ASSERT_TRUE(StoreDriveLocation("B", "/home/me/disks/songs.img"));
    EXPECT_EQ(StoredDriveLocation("B"), "/home/me/disks/songs.img");
    EXPECT_EQ(StoredDriveLocation("A"), "");
}

} // namespace
} // namespace tembrix
