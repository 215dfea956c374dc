/*
 * Drives a real PreferencesDialog with simulated keys and clicks, and checks the outcome in three
 * places: the widgets, the global Settings and the profile file on disk. A test first puts values
 * into Settings, or writes a profile and calls LoadSettings, and only then opens the dialog, which
 * shows what was in place at that moment. Typing changes the widgets alone; a click on Ok carries
 * the values into Settings, the drive locations and the file, while Cancel and closing drop them.
 * Where a Browse button would ask the user for a file, a FakePicker answers for as long as it is
 * in scope.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "conversion/native_platform.h"
#include "disk_location_picker.h"
#include "drive_location.h"
#include "message_box.h"
#include "preferences_dialog.h"
#include "profile_file.h"
#include "scratch_profile.h"
#include "sound/sound_font.h"
#include "sound_font_question.h"

namespace tembrix {
namespace {

using testing::ScratchProfile;

// One open Preferences dialog over a scratch profile.
class Preferences : public ::testing::Test {
public:
    // Waits until the window is active and not merely shown, because the focus checks hold only in
    // an active window. A test may call this again: the new dialog takes the old one's place, so
    // widget pointers fetched before are dead afterwards.
    void Open() {
        dialog = std::make_unique<PreferencesDialog>(nullptr);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    QLineEdit* Field(int id) { return FindControlAs<QLineEdit>(dialog.get(), id); }
    QCheckBox* Box(int id) { return FindControlAs<QCheckBox>(dialog.get(), id); }
    void Click(int id) { QTest::mouseClick(FindControl(dialog.get(), id), Qt::LeftButton); }
    // Reads the file afresh on each call, so it reports what was really saved and not what
    // Settings holds. A missing key gives nullopt, which the tests keep apart from a key that is
    // there with an empty value.
    std::optional<QString> Stored(const char* section, const char* key) {
        return ProfileFile::Read(profile.Path()).Value(section, key);
    }

    // Declared before the dialog, so it is destroyed after it: the dialog never outlives the
    // profile path and folder it works with. Its constructor also empties Settings, which is why
    // tests fill Settings in their own bodies.
    ScratchProfile profile;
    std::unique_ptr<PreferencesDialog> dialog;
};

TEST_F(Preferences, OpensWithTheValuesAndTheDriveLetterFocusedAndSelected) {
    Settings = SettingsRecord{"B", "C:\\songs\\out.mid"};
    Open();
    EXPECT_EQ(Field(PreferencesDialog::DriveField)->text(), "B");
    EXPECT_EQ(Field(PreferencesDialog::PathField)->text(), "C:\\songs\\out.mid");
    EXPECT_TRUE(Field(PreferencesDialog::DriveField)->hasFocus());
    EXPECT_EQ(Field(PreferencesDialog::DriveField)->selectedText(), "B");
}

TEST_F(Preferences, TypedLetterReplacesTheOldOneAsACapitalAndIsStoredSo) {
    Settings = SettingsRecord{"A", "tembrix.mid"};
    Open();
    // The field opens with "A" selected, so "c" replaces it and becomes "C"; "d" then finds the
    // one place taken and is dropped.
    QTest::keyClicks(Field(PreferencesDialog::DriveField), "cd");
    EXPECT_EQ(Field(PreferencesDialog::DriveField)->text(), "C") << "one character, in capitals";

    Click(PreferencesDialog::OkButton);
    EXPECT_EQ(Settings.DriveLetter, "C");
    EXPECT_EQ(Stored("Preferences", "Drive"), QString("C"));
}

TEST_F(Preferences, PathFieldTakes143Characters) {
    Settings = SettingsRecord{"A", ""};
    Open();
    // Of the 150 characters typed the last 7 are refused, leaving 143.
    QTest::keyClicks(Field(PreferencesDialog::PathField), QString(150, 'p'));
    EXPECT_EQ(Field(PreferencesDialog::PathField)->text(), QString(143, 'p'));
}

TEST_F(Preferences, OkWritesBothKeysEvenWhenNothingChanged) {
    // With no file to read, this leaves the defaults, "A" and "tembrix.mid". The file is then
    // checked to be absent, so the keys found at the end can only have been written by Ok.
    LoadSettings();
    Open();
    ASSERT_FALSE(profile.Exists());
    QTest::keyClick(Field(PreferencesDialog::PathField), Qt::Key_Return); // Ok is the default

    EXPECT_FALSE(dialog->isVisible());
    // Ok ends with 0, just as Cancel and Close do, so the dialog's result does not tell whether
    // anything was stored.
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_EQ(Stored("Preferences", "Drive"), QString("A"));
    EXPECT_EQ(Stored("Preferences", "Path"), QString("tembrix.mid"));
    // The key holds the format's number, the reverse of the flag: FormatZero false is written as
    // 1, and true as 0. Title is written straight, false as 0.
    EXPECT_EQ(Stored("Preferences", "Format"), QString("1"));
    EXPECT_EQ(Stored("Preferences", "Title"), QString("0"));
}

TEST_F(Preferences, TheFormatAndTitleBoxesShowTheSettingsAndOkStoresThem) {
    Settings = SettingsRecord{"A", "tembrix.mid"};
    // One box starts off and the other on, so a dialog that mixed up the two settings would fail
    // here.
    Settings.SongTitle = true;
    Open();
    EXPECT_FALSE(Box(PreferencesDialog::FormatZeroBox)->isChecked());
    EXPECT_TRUE(Box(PreferencesDialog::SongTitleBox)->isChecked());
    EXPECT_TRUE(Field(PreferencesDialog::DriveField)->hasFocus()) << "the boxes take no focus first";

    Box(PreferencesDialog::FormatZeroBox)->setFocus();
    QTest::keyClick(Box(PreferencesDialog::FormatZeroBox), Qt::Key_Space);
    EXPECT_TRUE(Box(PreferencesDialog::FormatZeroBox)->isChecked()) << "Space";
    QCheckBox* title = Box(PreferencesDialog::SongTitleBox);
    // Clicks near the left edge, on the box itself. A click without a position goes to the
    // widget's centre, which may lie beyond the label where a check box does not react.
    QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(4, title->height() / 2));
    EXPECT_FALSE(title->isChecked());
    EXPECT_TRUE(Settings.SongTitle) << "nothing is stored before Ok";

    Click(PreferencesDialog::OkButton);
    EXPECT_TRUE(Settings.FormatZero);
    EXPECT_FALSE(Settings.SongTitle);
    EXPECT_EQ(Stored("Preferences", "Format"), QString("0"));
    EXPECT_EQ(Stored("Preferences", "Title"), QString("0"));
}

TEST_F(Preferences, EmptyDriveIsStoredEmptyAndReadBackEmpty) {
    Settings = SettingsRecord{"A", "tembrix.mid"};
    Open();
    Field(PreferencesDialog::DriveField)->clear();
    Click(PreferencesDialog::OkButton);

    // The key has to be present though empty: were it missing, LoadSettings would bring back the
    // default "A" instead of the empty letter.
    EXPECT_EQ(Stored("Preferences", "Drive"), QString(""));
    EXPECT_FALSE(Stored("Drives", "").has_value());
    LoadSettings();
    EXPECT_EQ(Settings.DriveLetter, "");
}

TEST_F(Preferences, CancelAndCloseStoreNothingAndKeepTheValues) {
    const std::pair<const char*, std::function<void(Preferences&)>> endings[] = {
        {"Cancel", [](Preferences& t) { t.Click(PreferencesDialog::CancelButton); }},
        {"Close", [](Preferences& t) { t.dialog->close(); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        Settings = SettingsRecord{"A", "tembrix.mid"};
        Open();
        QTest::keyClicks(Field(PreferencesDialog::DriveField), "q");
        QTest::keyClicks(Field(PreferencesDialog::PathField), "changed");
        QTest::keyClicks(Field(PreferencesDialog::LocationField), "/elsewhere");
        Box(PreferencesDialog::FormatZeroBox)->setChecked(true);
        Box(PreferencesDialog::SongTitleBox)->setChecked(true);
        // A new dialog's result is already 0, so another value is put in first; the 0 found below
        // then shows that the ending itself set it.
        dialog->setResult(7);

        end(*this);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), 0);
        EXPECT_EQ(Settings.DriveLetter, "A");
        EXPECT_EQ(Settings.DefaultPath, "tembrix.mid");
        EXPECT_FALSE(Settings.FormatZero);
        EXPECT_FALSE(Settings.SongTitle);
        // No file at all also covers the location typed above, which has no field in Settings to
        // compare. It lets the second ending start without a profile as well.
        EXPECT_FALSE(profile.Exists());
    }
}

// Answers a Browse... with `answer`, noting what it was asked: the disk
// location's, unless `setStandIn` puts it in the place of another question.
struct FakePicker {
    using SetStandIn = std::function<FileQuestion::Answer(FileQuestion::Answer)>;

    // Installing an answer hands back the one it replaces, which the destructor puts back, so
    // fakes must end in the reverse order of their making. The installed function notes its
    // arguments through `this`, so the object has to stay where it was built while the answer is
    // in use. A null QString as the answer plays a cancelled pick.
    explicit FakePicker(QString answer, SetStandIn setStandIn = SetDiskLocationPicker) : set(std::move(setStandIn)) {
        previous = set([this, answer](QWidget* owner, const QString& current) {
            askedOwner = owner;
            askedWith = current;
            return answer;
        });
    }
    ~FakePicker() { set(previous); }

    SetStandIn set;
    FileQuestion::Answer previous;
    QWidget* askedOwner = nullptr;
    QString askedWith;
};

TEST_F(Preferences, DriveLocationRowFollowsTheLetterAndOkStoresIt) {
    // The order matters: the file has to be there before LoadSettings reads the drives, and the
    // drives before the dialog fills its location row.
    profile.Write("[Drives]\nA=/media/floppy\nB=/disks/b.img\n");
    LoadSettings();
    Open();
    QLineEdit* location = Field(PreferencesDialog::LocationField);
    EXPECT_EQ(location->text(), "/media/floppy");

    QTest::keyClicks(Field(PreferencesDialog::DriveField), "b");
    EXPECT_EQ(location->text(), "/disks/b.img");
    {
        // The inner scope takes this fake away before the next one is installed.
        FakePicker cancelled{QString()};
        Click(PreferencesDialog::BrowseButton);
        EXPECT_EQ(cancelled.askedOwner, dialog.get());
        EXPECT_EQ(cancelled.askedWith, "/disks/b.img");
        EXPECT_EQ(location->text(), "/disks/b.img") << "a cancelled pick changes nothing";
    }
    FakePicker picker{"/home/me/songs.img"};
    Click(PreferencesDialog::BrowseButton);
    EXPECT_EQ(location->text(), "/home/me/songs.img");

    // Going to another letter and back keeps what was picked for this one.
    Field(PreferencesDialog::DriveField)->setText("A");
    EXPECT_EQ(location->text(), "/media/floppy");
    Field(PreferencesDialog::DriveField)->setText("B");
    EXPECT_EQ(location->text(), "/home/me/songs.img");

    Click(PreferencesDialog::OkButton);
    EXPECT_EQ(ResolveDrivePath("B"), "/home/me/songs.img");
    EXPECT_EQ(ResolveDrivePath("A"), "/media/floppy") << "only the shown letter is stored";
    EXPECT_EQ(Stored("Drives", "B"), QString("/home/me/songs.img"));
    EXPECT_EQ(Stored("Drives", "A"), QString("/media/floppy"));
    EXPECT_EQ(Stored("Preferences", "Drive"), QString("B"));
}

// The real question, not a stand-in: its menu opens under the button that
// asked it, wherever the focus is.
TEST_F(Preferences, BrowsesQuestionOpensAtTheButton) {
    Settings = SettingsRecord{"A", "tembrix.mid"};
    const std::function<void(Preferences&)> asks[] = {
        [](Preferences& t) { t.Click(PreferencesDialog::BrowseButton); },
        // As its key does: clicked, the focus left where it was.
        [](Preferences& t) { FindControlAs<QPushButton>(t.dialog.get(), PreferencesDialog::BrowseButton)->click(); },
    };
    for (const auto& ask : asks) {
        Open();
        QWidget* browse = FindControl(dialog.get(), PreferencesDialog::BrowseButton);
        std::optional<QRect> opened;
        QStringList offered;
        // The timer fires on the turns of whichever event loop is running. Should the menu hold up
        // the click until it is closed, the timer still gets its turn inside that wait and can
        // look at the menu and close it.
        QTimer whileOpen;
        whileOpen.setInterval(0);
        QObject::connect(&whileOpen, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Until the menu is up there is nothing to look at, and the timer keeps trying.
            if (!menu) return;
            // Stopped before the menu is closed, so the check runs once for each way of asking.
            // The geometry is taken while the menu is still open.
            whileOpen.stop();
            opened = menu->geometry();
            for (const QAction* action : menu->actions()) offered << action->text();
            menu->close(); // asks nothing more
        });
        whileOpen.start();
        ask(*this);
        // Serves the case where asking returns before the menu has been seen: up to ten more turns
        // let it appear. If the timer has already seen it, the loop ends at once.
        for (int turn = 0; turn < 10 && !opened; ++turn) QCoreApplication::processEvents();
        ASSERT_TRUE(opened) << &ask - asks;
        EXPECT_EQ(offered, (QStringList{"&Folder...", "Disk &Image or Device..."}));
        // The button's lower left corner, (0, height) in its own coordinates, turned into a place
        // on the screen to match the menu's geometry.
        EXPECT_EQ(opened->topLeft(), browse->mapToGlobal(QPoint(0, browse->height()))) << &ask - asks;
        EXPECT_EQ(Field(PreferencesDialog::LocationField)->text(), ResolveDrivePath("A")) << "nothing chosen";
    }
}

TEST_F(Preferences, TheDriveLocationsTooltipIsTheWholePath) {
    profile.Write("[Drives]\nA=/media/floppy\n");
    LoadSettings();
    Open();
    QLineEdit* location = Field(PreferencesDialog::LocationField);
    EXPECT_EQ(location->toolTip(), "/media/floppy");

    const QString longPath = "/home/me/" + QString(200, 'd') + "/songs.img";
    // Text set by code and text typed by the user both have to reach the tooltip, so each way is
    // tried. After setText the cursor stands at the end, and the typed "2" is appended.
    location->setText(longPath);
    EXPECT_EQ(location->toolTip(), longPath);
    QTest::keyClicks(location, "2");
    EXPECT_EQ(location->toolTip(), longPath + "2");
    QTest::keyClicks(Field(PreferencesDialog::DriveField), "b");
    EXPECT_EQ(location->toolTip(), "") << "another letter, another location";
}

TEST_F(Preferences, OkWritesADriveEntryOnlyForALetterWithALocation) {
    profile.Write("[Drives]\nA=/media/floppy\n");
    LoadSettings();
    Open();
    QTest::keyClicks(Field(PreferencesDialog::DriveField), "b");
    EXPECT_EQ(Field(PreferencesDialog::LocationField)->text(), "");
    Click(PreferencesDialog::OkButton);
    EXPECT_EQ(Stored("Preferences", "Drive"), QString("B"));
    EXPECT_EQ(Stored("Drives", "B"), std::nullopt);
    EXPECT_EQ(Stored("Drives", "A"), QString("/media/floppy"));

    // A location cleared takes the letter's entry away.
    Open();
    // The letter has to change before the location is cleared. The dialog reopens on B, the letter
    // stored last, and clearing first would empty B's row and leave A's entry alone.
    Field(PreferencesDialog::DriveField)->setText("A");
    Field(PreferencesDialog::LocationField)->clear();
    Click(PreferencesDialog::OkButton);
    EXPECT_EQ(Stored("Drives", "A"), std::nullopt);
    EXPECT_EQ(ResolveDrivePath("A"), "");
}

TEST_F(Preferences, AFailedSaveIsToldWithTheFileAndItsReasonAndTheNewValuesStand) {
    std::vector<MessageBoxRequest> messages;
    ScopedMessageBoxHandler answer([&](const MessageBoxRequest& request) { messages.push_back(request); });
    // Makes the profile's own path a plain file and then treats it as a folder. Saving below it
    // fails for every user, even one whom file permissions would not stop.
    profile.Write("not a folder");
    const QString unwritable = profile.Path() + "/tembrix.ini";
    SetProfilePath(unwritable);
    LoadSettings();
    Open();
    Field(PreferencesDialog::PathField)->setText("new.mid");
    Field(PreferencesDialog::LocationField)->setText("/disks/a.img");
    Click(PreferencesDialog::OkButton);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Cannot save the settings to " + unwritable + ": Not a directory");
    EXPECT_EQ(messages[0].owner, dialog.get());
    EXPECT_EQ(messages[0].caption, QString()) << "the program's name";
    EXPECT_EQ(messages[0].icon, MessageIcon::Exclamation);
    // The failure keeps neither the dialog open nor the old values: Settings and the drive's
    // location already hold the new ones for the running program.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Settings.DefaultPath, "new.mid");
    EXPECT_EQ(ResolveDrivePath("A"), "/disks/a.img");
    EXPECT_EQ(profile.Contents(), "not a folder");
}

TEST_F(Preferences, SoundFontRowShowsTheSettingBrowsesThroughItsQuestionAndOkStoresIt) {
    profile.Write("[Preferences]\nSoundFont=/fonts/Old.sf2\n");
    LoadSettings();
    Open();
    QLineEdit* soundFont = Field(PreferencesDialog::SoundFontField);
    EXPECT_EQ(soundFont->text(), "/fonts/Old.sf2");
    EXPECT_EQ(soundFont->toolTip(), "/fonts/Old.sf2");

    // Gives the sound font's question the form FakePicker expects, so the same fake can stand in
    // for it instead of for the disk location's.
    const auto soundFontQuestion = [](FileQuestion::Answer standIn) {
        return SoundFontQuestion().SetStandIn(std::move(standIn));
    };
    {
        FakePicker cancelled{QString(), soundFontQuestion};
        Click(PreferencesDialog::SoundFontBrowseButton);
        EXPECT_EQ(cancelled.askedOwner, dialog.get());
        EXPECT_EQ(cancelled.askedWith, "/fonts/Old.sf2");
        EXPECT_EQ(soundFont->text(), "/fonts/Old.sf2") << "a cancelled pick changes nothing";
    }
    const QString answer = "/home/me/fonts/Piano.sf2";
    {
        FakePicker picker{answer, soundFontQuestion};
        Click(PreferencesDialog::SoundFontBrowseButton);
    }
    EXPECT_EQ(soundFont->text(), answer);
    EXPECT_EQ(Field(PreferencesDialog::LocationField)->text(), "") << "the disk's own row is left alone";

    Click(PreferencesDialog::OkButton);
    EXPECT_EQ(Settings.SoundFont, answer);
    EXPECT_EQ(Stored("Preferences", "SoundFont"), answer);

    // Emptied, the field stands for the system's own font, which it names.
    Open();
    // The dialog was built anew, so the earlier pointer is no longer valid.
    soundFont = Field(PreferencesDialog::SoundFontField);
    // Looked up at run time, since the machine running the test may have a sound font installed or
    // none; each case has its own placeholder.
    const Expected<std::string> systemFont = FindSoundFont(NativePlatform(), {});
    EXPECT_EQ(soundFont->placeholderText(), systemFont ? QString::fromStdString(*systemFont) : "none installed");
    soundFont->clear();
    Click(PreferencesDialog::OkButton);
    EXPECT_EQ(Settings.SoundFont, "");
    // An empty sound font takes the key away, unlike an empty drive letter, which stays in the
    // file as an empty value.
    EXPECT_EQ(Stored("Preferences", "SoundFont"), std::nullopt);
}

} // namespace
} // namespace tembrix
