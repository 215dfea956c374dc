/*
 * Tests reading and editing of the INI-style profile file. Lookups ignore case and stay inside
 * their section. Edits are run from a table: each row gives the file before, one change and the
 * exact file after, so that disturbed comments, blank lines or neighbouring sections show up. The
 * last test checks what a failed write reports.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>

#include <QFileInfo>

#include "profile_file.h"
#include "scratch_profile.h"

namespace tembrix {
namespace {

using testing::ScratchProfile;

TEST(ProfileFile, FindsValuesWhateverTheCaseAndKeepsThemRaw) {
    ScratchProfile profile;
    // The text mixes what a hand-edited file may hold: a comment, CRLF line ends, a section in
    // lower case and spaces around key and value. Drive also stands in an earlier section, so a
    // search that ignored sections would return Q instead of b.
    profile.Write("; written by hand\r\n"
                  "[Other]\r\n"
                  "Drive=Q\r\n"
                  "[preferences]\r\n"
                  "  drive =  b  \r\n"
                  "Path=C:\\songs\\out.mid\r\n"
                  "Empty=\r\n");
    const ProfileFile file = ProfileFile::Read(profile.Path());

    EXPECT_EQ(file.Value("Preferences", "Drive"), QString("b"));
    EXPECT_EQ(file.Value("PREFERENCES", "path"), QString("C:\\songs\\out.mid"));
    EXPECT_EQ(file.Value("Preferences", "Empty"), QString(""));
    EXPECT_EQ(file.Value("Preferences", "Missing"), std::nullopt);
    EXPECT_EQ(file.Value("Nowhere", "Drive"), std::nullopt);
    EXPECT_EQ(file.Value("Other", "Drive"), QString("Q"));
    // Keys keep the spelling and order of the file, even though the lookup ignores case.
    EXPECT_EQ(file.Keys("PREFERENCES"), (QStringList{"drive", "Path", "Empty"}));
    EXPECT_EQ(file.Keys("Nowhere"), QStringList());
}

TEST(ProfileFile, AbsentFileReadsEmpty) {
    ScratchProfile profile;
    EXPECT_TRUE(ProfileFile::Read(profile.Path()).Lines().isEmpty());
}

// A null before means that there is no file at all, which differs from an empty one.
struct SetCase {
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value; // null: the key is removed
    QByteArray after;
};

// gtest calls this to print a parameter; without it, a failure would show the raw bytes of the
// struct.
void PrintTo(const SetCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileFileSet : public ::testing::TestWithParam<SetCase> {};

// Reads, makes one change, writes to the same path and compares the whole file, so a stray change
// anywhere in it fails the row.
TEST_P(ProfileFileSet, ChangesOnlyItsLine) {
    const SetCase& c = GetParam();
    ScratchProfile profile;
    if (!c.before.isNull()) profile.Write(c.before);

    ProfileFile file = ProfileFile::Read(profile.Path());
    if (c.value)
        file.SetValue(c.section, c.key, c.value);
    else
        file.Remove(c.section, c.key);
    ASSERT_TRUE(file.Write(profile.Path()));
    EXPECT_EQ(profile.Contents(), c.after);
}

// A replaced line takes the caller's spelling: drive=B becomes Drive=C, while the header
// [preferences] stays as it was. A new key goes after the last entry of its section and before the
// blank line. Removing a drops both A=/media/floppy and the spaced " a = /again", but not the A
// under [Other]. The row names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Edits, ProfileFileSet,
    ::testing::Values(
        SetCase{"NoFile", QByteArray(), "Preferences", "Drive", "A", "[Preferences]\nDrive=A\n"},
        SetCase{"ReplacesInPlace", "; mine\n[preferences]\ndrive=B\nPath=x.mid\n[Z]\nk=v\n", "Preferences", "Drive",
                "C", "; mine\n[preferences]\nDrive=C\nPath=x.mid\n[Z]\nk=v\n"},
        SetCase{"AddsAtEndOfSectionBeforeBlankLine", "[Preferences]\nDrive=B\n\n[Drives]\nA=/media/floppy\n",
                "Preferences", "Path", "C:\\songs\\a b.mid",
                "[Preferences]\nDrive=B\nPath=C:\\songs\\a b.mid\n\n[Drives]\nA=/media/floppy\n"},
        SetCase{"AddsSectionAtEnd", "[Preferences]\nDrive=B\n", "Drives", "A", "/media/floppy",
                "[Preferences]\nDrive=B\n\n[Drives]\nA=/media/floppy\n"},
        SetCase{"EmptyValue", "[Preferences]\nDrive=B\n", "Preferences", "Drive", "", "[Preferences]\nDrive=\n"},
        SetCase{"RemovesEveryLineOfTheKeyInItsSection",
                "[Drives]\nA=/media/floppy\nB=/disks/b.img\n a = /again\n\n[Other]\nA=kept\n", "drives", "a", nullptr,
                "[Drives]\nB=/disks/b.img\n\n[Other]\nA=kept\n"},
        SetCase{"RemovingAMissingKeyChangesNothing", "[Drives]\nA=/media/floppy\n; B=/old\n", "Drives", "B", nullptr,
                "[Drives]\nA=/media/floppy\n; B=/old\n"}),
    [](const ::testing::TestParamInfo<SetCase>& row) { return std::string(row.param.name); });

TEST(ProfileFile, AFailedWriteNamesTheFileAndTheSystemsReason) {
    ScratchProfile profile;
    profile.Write("not a folder");
    ProfileFile file;
    file.SetValue("Preferences", "Drive", "A");

    // Treats the existing plain file as a folder, so making the target's folder fails with
    // ENOTDIR.
    const QString underAFile = profile.Path() + "/tembrix.ini";
    const Expected<void> noFolder = file.Write(underAFile);
    ASSERT_FALSE(noFolder);
    EXPECT_EQ(noFolder.error().path, underAFile.toStdString());
    EXPECT_EQ(noFolder.error().systemError, ENOTDIR) << "its folder cannot be made";

    // Here the target is itself a folder, which cannot be opened as a file for writing. The reason
    // is then expected as text in detail.
    const QString folder = QFileInfo(profile.Path()).absolutePath();
    const Expected<void> aFolder = file.Write(folder);
    ASSERT_FALSE(aFolder);
    EXPECT_EQ(aFolder.error().path, folder.toStdString());
    EXPECT_FALSE(aFolder.error().detail.empty()) << "Qt's reason, as there is no errno";
    EXPECT_EQ(profile.Contents(), "not a folder");
}

} // namespace
} // namespace tembrix
