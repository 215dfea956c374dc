/*
 * Drives the Convert dialog with simulated mouse, key and drag events against disks built in a
 * temporary folder, running each test once on a disk folder and once on a FAT image. The fixture
 * points drive A at that disk and collects message boxes instead of showing them. A test writes
 * the disk, opens the dialog, acts on it and compares the files with what the engine gives for the
 * same song. While a conversion blocks the test, ConversionWatch looks on from a timer, and
 * EndSessionDuring uses it to quit the program midway.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "cli/run_cli.h"
#include "convert_dialog.h"
#include "destination_picker.h"
#include "drive_location.h"
#include "fixture_disk.h"
#include "list_song_list.h"
#include "main_window.h"
#include "message_box.h"
#include "profile_file.h"
#include "scratch_profile.h"
#include "status_dialog.h"
#include "tests/support/midi_chunks.h"
#include "tools/song_writer.h"

namespace tembrix {
namespace {

using testing::Bytes;
using testing::ConvertedByTheEngine;
using testing::DiskKind;
using testing::DiskSong;
using testing::ReadBytes;
using testing::ScratchProfile;
using testing::WriteBytes;
using testing::WriteDisk;

// Every track plays `notes` notes from `key` up, so songs of different
// slots convert to different files and a track can be cut inside.
Bytes Song(int notes, std::uint8_t key) {
    SongSpec song;
    song.measures = {{0xF4, 0, 4}};
    song.setup = {EndRecord()};
    for (int t = 0; t < 8; ++t) {
        const auto channel = static_cast<std::uint8_t>(t);
        // The keys climb through twelve semitones and start again: from 60 they run 60 to 71, then
        // 60 once more. However many notes are asked for, the key stays within twelve of its start
        // and remains a valid MIDI data byte.
        for (int n = 0; n < notes; ++n)
            song.tracks[t].push_back(NoteRecord(24, channel, static_cast<std::uint8_t>(key + n % 12), 100, 12));
        song.tracks[t].push_back(EndRecord());
    }
    return BuildSongFile(song);
}

// Slots 0, 2 and 5 in use, the last with a name of 16 bytes and no NUL, the
// second with a byte that is not ASCII.
const std::vector<DiskSong> ThreeSongs = {
    {{0, 1, "First Song"}, Song(3, 60)},
    {{2, 0x0100, "Caf\xE9 Bossa"}, Song(4, 48)},
    {{5, 0xFFFF, "SIXTEEN-CHARS-AB"}, Song(200, 36)},
};

// A scratch profile whose drive A is a fixture disk, and the message boxes
// the dialog shows, answered at once.
class ConvertDialogTest : public ::testing::TestWithParam<DiskKind> {
public:
    // The handler notes the request first and runs `onMessage` after that, then returns at once,
    // so the code that raised the box goes on without a user. A test's `onMessage` therefore sees
    // the dialog exactly as it stood when the box came up.
    ConvertDialogTest()
        : handler_([this](const MessageBoxRequest& request) {
              messages.push_back(request);
              if (onMessage) onMessage(request);
          }) {
        diskPath = work.filePath(GetParam() == DiskKind::Image ? "disk.img" : "disk");
        Settings = SettingsRecord{"A", work.filePath("out.mid")};
        // Only the location is set here. Nothing exists at that path until a test calls PutDisk,
        // which has to happen before Open if the dialog is to find songs.
        SetDriveLocation("A", diskPath);
    }

    // Can be called again while the dialog is open, as if the disk in the drive were swapped. The
    // list keeps showing the old songs until Change Disk or a drop makes the dialog read again.
    void PutDisk(const std::vector<DiskSong>& songs, void (*damage)(FatImageBuilder&) = nullptr) {
        WriteDisk(diskPath, GetParam(), songs, damage);
    }
    // When this returns, the insert-disk box has been answered and stands in `messages`. That is
    // why tests either expect one message from the start or clear the list before counting. A
    // failed ASSERT here leaves only this helper, not the test that called it.
    void Open() {
        dialog = std::make_unique<ConvertDialog>(nullptr);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    QListWidget* List() const { return FindControlAs<QListWidget>(dialog.get(), ConvertDialog::SongList); }
    // Reads the profile file itself, so it tells what was saved. ResolveDrivePath tells what the
    // program uses, and the two differ when saving fails.
    std::optional<QString> StoredLocation() const { return ProfileFile::Read(profile.Path()).Value("Drives", "A"); }
    QLineEdit* Destination() const { return FindControlAs<QLineEdit>(dialog.get(), ConvertDialog::DestinationField); }
    QWidget* Convert() const { return FindControl(dialog.get(), ConvertDialog::ConvertButton); }
    void Click(int id) { QTest::mouseClick(FindControl(dialog.get(), id), Qt::LeftButton); }
    // The events go to the viewport, where an item view takes its mouse input and whose
    // coordinates visualItemRect uses. A plain click comes first, as it does from a real mouse, so
    // the row is already selected when the double click arrives.
    void DoubleClickRow(int row) {
        QWidget* viewport = List()->viewport();
        const QPoint at = List()->visualItemRect(List()->item(row)).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }

    // Pairs each row's text with the slot number stored in the row. Slots may have gaps, so row 2
    // can stand for slot 5, and comparing both shows that a row leads to the right song.
    std::vector<std::pair<QString, int>> Items() const {
        std::vector<std::pair<QString, int>> items;
        for (int row = 0; row < List()->count(); ++row)
            items.emplace_back(List()->item(row)->text(), List()->item(row)->data(SlotIndexRole).toInt());
        return items;
    }

    ScratchProfile profile;
    QTemporaryDir work;
    QString diskPath;
    std::vector<MessageBoxRequest> messages;
    std::function<void(const MessageBoxRequest&)> onMessage;
    // Declared after the profile and the work folder, so the dialog is destroyed while both still
    // exist.
    std::unique_ptr<ConvertDialog> dialog;

private:
    // The last member, so it is set up after the message list and callback it uses and is taken
    // down before them.
    ScopedMessageBoxHandler handler_;
};

// The second argument of the suite turns each kind into a readable suffix, so a failing test's
// name says whether the folder or the image was in use.
INSTANTIATE_TEST_SUITE_P(Disks, ConvertDialogTest, ::testing::Values(DiskKind::Folder, DiskKind::Image),
                         [](const auto& row) { return row.param == DiskKind::Image ? "Image" : "Folder"; });

using ItemList = std::vector<std::pair<QString, int>>;

TEST_P(ConvertDialogTest, AsksForTheDiskBeforeItShowsThenListsTheSongsAndTheDefaultPath) {
    PutDisk(ThreeSongs);
    // Both start with the wrong answer, so the checks below fail if the box never comes up and the
    // callback never runs.
    bool shownBeforeTheAnswer = true;
    int itemsBeforeTheAnswer = -1;
    onMessage = [&](const MessageBoxRequest& request) {
        shownBeforeTheAnswer = request.owner->isVisible();
        itemsBeforeTheAnswer = FindControlAs<QListWidget>(request.owner, ConvertDialog::SongList)->count();
    };
    Open();

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].owner, dialog.get());
    EXPECT_EQ(messages[0].text, "Please insert disk to convert into floppy drive");
    EXPECT_EQ(messages[0].caption, "Convert MRC to MIDI");
    EXPECT_EQ(messages[0].icon, MessageIcon::Exclamation);
    EXPECT_FALSE(shownBeforeTheAnswer);
    EXPECT_EQ(itemsBeforeTheAnswer, 0) << "the list is read after the answer";

    // The disk's byte 0xE9 has to appear as the letter é, and the name that fills all sixteen
    // bytes has to end there although no NUL closes it. The numbers are the slots 0, 2 and 5, not
    // the rows.
    EXPECT_EQ(Items(),
              (ItemList{{"First Song", 0}, {QString::fromUtf8("Caf\u00e9 Bossa"), 2}, {"SIXTEEN-CHARS-AB", 5}}));
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_TRUE(List()->item(0)->isSelected());
    EXPECT_TRUE(Convert()->isEnabled());
    EXPECT_EQ(Destination()->text(), Settings.DefaultPath);
}

TEST_P(ConvertDialogTest, ChangeDiskReadsTheDiskAgainAndAMissingOneIsToldOncePerPress) {
    PutDisk(ThreeSongs);
    Open();
    // Moves away from the first row, so that finding row 0 current after the change shows the
    // selection was reset and not merely left alone.
    List()->setCurrentRow(2);

    PutDisk({{{7, 1, "Other Disk"}, Song(1, 40)}, {{9, 1, "Second"}, Song(1, 41)}});
    Click(ConvertDialog::ChangeDiskButton);
    EXPECT_EQ(Items(), (ItemList{{"Other Disk", 7}, {"Second", 9}}));
    EXPECT_EQ(List()->currentRow(), 0) << "the first song, whatever was selected before";
    EXPECT_TRUE(Convert()->isEnabled());
    EXPECT_EQ(messages.size(), 1u) << "the disk is asked for only when the dialog opens";

    // Four ways for the drive to have no usable disk. Each step spoils one thing only, and the
    // loop below puts everything back before the next, so the cases do not depend on their order.
    const std::pair<const char*, std::function<void()>> missing[] = {
        {"no such path", [&] { SetDriveLocation("A", work.filePath("gone")); }},
        {"not a sequencer disk",
         [&] {
             if (GetParam() == DiskKind::Folder)
                 QFile::remove(diskPath + "/mc500dir.tnb");
             else
                 WriteBytes(diskPath, Bytes(1024, 0));
         }},
        {"no location for the drive", [&] { SetDriveLocation("A", ""); }},
        {"no drive letter", [&] { Settings.DriveLetter.clear(); }},
    };
    for (const auto& [name, makeMissing] : missing) {
        SCOPED_TRACE(name);
        // Undoes what the case before did and lists three songs again. Without this the list would
        // already be empty, and the check that it empties would prove nothing.
        Settings.DriveLetter = "A";
        PutDisk(ThreeSongs);
        SetDriveLocation("A", diskPath);
        Click(ConvertDialog::ChangeDiskButton);
        ASSERT_EQ(List()->count(), 3);

        makeMissing();
        messages.clear();
        Click(ConvertDialog::ChangeDiskButton);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Cannot locate MRC format disk");
        EXPECT_EQ(messages[0].caption, QString());
        EXPECT_EQ(messages[0].icon, MessageIcon::Stop);
        EXPECT_EQ(messages[0].owner, dialog.get());
        EXPECT_EQ(List()->count(), 0);
        EXPECT_FALSE(Convert()->isEnabled());
    }
}

TEST_P(ConvertDialogTest, ADiskWithoutSongsDisablesConvertAndConvertWithoutASelectionDoesNothing) {
    // The slot has a name, but its second number is 0 and it has no song bytes. It counts as free
    // and is left out of the list.
    PutDisk({{{3, 0, "Free Slot"}, {}}});
    Open();
    EXPECT_EQ(List()->count(), 0);
    EXPECT_FALSE(Convert()->isEnabled());
    EXPECT_EQ(messages.size(), 1u) << "no message for a disk without songs";

    // As a double-click on the empty list would ask for it.
    dialog->ConvertSelectedSong();
    PutDisk(ThreeSongs);
    Click(ConvertDialog::ChangeDiskButton);
    // Clearing the selection leaves the current row where it was, so this also shows that a
    // conversion goes by the selected song and not by the current row.
    List()->clearSelection();
    dialog->ConvertSelectedSong();

    EXPECT_FALSE(QFile::exists(Settings.DefaultPath));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialog->isEnabled());
}

// The key of a greyed-out button does nothing: it never types into the field that has the focus.
TEST_P(ConvertDialogTest, TheKeyOfAGreyedOutButtonDoesNothing) {
    PutDisk({{{3, 0, "Free Slot"}, {}}});
    Open();
    ASSERT_FALSE(Convert()->isEnabled());
    ASSERT_FALSE(FindControl(dialog.get(), ConvertDialog::ConvertAllButton)->isEnabled());
    ASSERT_FALSE(FindControl(dialog.get(), ConvertDialog::PlayButton)->isEnabled());
    // The focus is in the text field because that is where an Alt key not taken by a disabled
    // button could end up as a typed letter.
    Destination()->setFocus();
    Destination()->setText("demo.mid");
    Destination()->end(false);
    for (const Qt::Key key : {Qt::Key_O, Qt::Key_A, Qt::Key_P, Qt::Key_S})
        QTest::keyClick(Destination(), key, Qt::AltModifier);
    EXPECT_EQ(Destination()->text(), "demo.mid");
    // The counterpart of the loop above: the field does receive keys, so its unchanged text was
    // not caused by key events that went nowhere.
    QTest::keyClick(Destination(), Qt::Key_X);
    EXPECT_EQ(Destination()->text(), "demo.midx") << "other keys still type";
    EXPECT_EQ(messages.size(), 1u) << "only the insert-disk box";
}

TEST_P(ConvertDialogTest, ConvertAndDoubleClickWriteWhatTheEngineWritesForTheSelectedSlot) {
    PutDisk(ThreeSongs);
    Open();
    const QString first = work.filePath("first.mid");
    const QString second = work.filePath("second.mid");

    // The first row is selected by opening, so the button converts it without further action. The
    // double click then has to select the second row as well as convert it.
    Destination()->setText(first);
    Click(ConvertDialog::ConvertButton);
    Destination()->setText(second);
    DoubleClickRow(1);

    // The songs differ in their notes and lengths, so a conversion of the wrong slot would not
    // match these bytes.
    EXPECT_EQ(ReadBytes(first), ConvertedByTheEngine(ThreeSongs[0].file));
    EXPECT_EQ(ReadBytes(second), ConvertedByTheEngine(ThreeSongs[1].file));
    EXPECT_EQ(messages.size(), 1u) << "a conversion that succeeds says nothing";
    EXPECT_EQ(List()->currentRow(), 1);
    EXPECT_EQ(Destination()->text(), second);
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(dialog->findChild<StatusDialog*>(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_P(ConvertDialogTest, ADestinationOfAtMost255CharactersConvertsALongerOneIsRefusedAndNothingIsWritten) {
    PutDisk(ThreeSongs);
    Open();
    messages.clear();
    const QString folder = work.filePath("d");
    // Pads the name so that folder, slash and name together reach the limit. A folder path of 30
    // characters gets 224 letters: 30 + 1 + 224 = 255.
    QDir().mkpath(folder);
    const QString longest =
        folder + "/" + QString(ConvertDialog::DestinationLimit - 1 - static_cast<int>(folder.size()), 'n');
    ASSERT_EQ(longest.size(), 255);

    Destination()->setText(longest);
    Click(ConvertDialog::ConvertButton);
    EXPECT_EQ(ReadBytes(longest), ConvertedByTheEngine(ThreeSongs[0].file));
    EXPECT_TRUE(messages.empty());

    // Nineteen characters more than the limit, hence the 274 in the message. Cut at 255, this path
    // would name the file just written, so a dialog that shortened it silently would overwrite
    // that file.
    const QString tooLong = longest + "-past-the-limit.mid";
    Destination()->setText(tooLong);
    // A different song from the one already written, so overwriting the file would change its
    // bytes and be noticed.
    List()->setCurrentRow(1);
    Click(ConvertDialog::ConvertButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].owner, dialog.get());
    EXPECT_EQ(messages[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(messages[0].text.contains("274 characters long")) << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.contains("at most 255")) << messages[0].text.toStdString();
    EXPECT_EQ(ReadBytes(longest), ConvertedByTheEngine(ThreeSongs[0].file)) << "the cut name is not written over";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(longest).fileName()});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(Destination()->text(), tooLong) << "the name stays as typed, to be shortened";
}

// Tracks 1 and 2 on channel 1, through ports 0 and 1.
Bytes ClashSong() {
    SongSpec song;
    song.trackOutputs = {0x90, 0xA0};
    song.tracks[0] = {NoteRecord(0, 0, 60, 100, 24), EndRecord()};
    song.tracks[1] = {NoteRecord(12, 0, 64, 100, 24), EndRecord()};
    return BuildSongFile(song);
}

TEST_P(ConvertDialogTest, ThePreferencesFormAndTitleShapeTheFileAndAPortClashOnlyWarns) {
    PutDisk({ThreeSongs[0], ThreeSongs[1], {{7, 1, "Clash"}, ClashSong()}});
    Open();
    messages.clear();
    const QString out = work.filePath("shaped.mid");
    Destination()->setText(out);

    // The setting changes while the dialog is already open, so it has to be read when a conversion
    // starts and not when the dialog is made.
    Settings.SongTitle = true;
    List()->setCurrentRow(1);
    Click(ConvertDialog::ConvertButton);
    const Bytes titled = ReadBytes(out);
    EXPECT_EQ(titled, ConvertedByTheEngine(ThreeSongs[1].file, {false, true}, "Caf\xE9 Bossa"));
    // A track name event: delta time 0, the meta event FF 03, the length 10, then the ten bytes of
    // the name. The 0xE9 stays a single byte and is not turned into UTF-8.
    const Bytes name = {0x00, 0xFF, 0x03, 0x0A, 'C', 'a', 'f', 0xE9, ' ', 'B', 'o', 's', 's', 'a'};
    ASSERT_GT(titled.size(), 22u);
    // The header chunk takes 14 bytes and the track's type and length 8 more, so the first event
    // of the first track begins at offset 22.
    EXPECT_EQ(Bytes(titled.begin() + 22, titled.begin() + 22 + static_cast<std::ptrdiff_t>(name.size())), name)
        << "the first track's name, its byte above 0x7F as it is";
    EXPECT_TRUE(messages.empty());

    // In format 0 the song's tracks are merged into one, where the port that told the two channel
    // 1 tracks apart is lost. The file is written all the same, and the box is a warning instead
    // of an error.
    Settings.FormatZero = true;
    List()->setCurrentRow(2);
    Click(ConvertDialog::ConvertButton);
    EXPECT_EQ(ReadBytes(out), ConvertedByTheEngine(ClashSong(), {true, true}, "Clash"));
    EXPECT_EQ(SplitChunks(ReadBytes(out)).size(), 2u) << "header and one track";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(messages[0].text.endsWith(
        "slot 7 \"Clash\" (tnb00007.sng): format 0 cannot keep Track 1 (port 0) and Track 2 (port 1) apart: "
        "both play on channel 1"))
        << messages[0].text.toStdString();
}

// What the pump shows while a conversion runs, checked from a zero timer,
// which only the engine's pumps can fire.
struct ConversionWatch {
    // Connects a lambda that holds `this`, so a watch has to stay where it was built. The
    // connection ends with the timer, which is a member, so no tick can reach a watch that is
    // gone.
    explicit ConversionWatch(ConvertDialog* dialog) {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this, dialog] {
            // The status dialog is there only while a conversion runs. Ticks at other times are
            // dropped, so the last values seen remain readable after the conversion.
            auto* status = dialog->findChild<StatusDialog*>();
            if (!status) return;
            // From now on every new line gets a run of its own, so the watch
            // sees each track begin however fast the engine is.
            status->Pump().SetHurryFloor(QtMessagePump::Clock::duration::zero());
            ++ticks;
            // Each flag can only fall: a single tick that finds the dialog enabled, or the cursor
            // wrong, leaves it false for good. Both start true and would stay so without ticks, so
            // tests also check something that only a tick can have set.
            dialogDisabled = dialogDisabled && !dialog->isEnabled();
            waitCursor = waitCursor && QApplication::overrideCursor() &&
                         QApplication::overrideCursor()->shape() == Qt::WaitCursor &&
                         status->cursor().shape() == Qt::WaitCursor;
            lines.clear();
            for (int id = StatusDialog::FirstLine; id <= StatusDialog::LastLine; ++id)
                lines.push_back(FindControlAs<QLabel>(status, id)->text());
            songLine = FindControlAs<QLabel>(status, StatusDialog::SongLine)->text();
            // Runs last, so a callback that reads `lines` or `songLine` gets this tick's values.
            if (onTick) onTick(*status);
        });
        timer.start();
    }

    QTimer timer;
    int ticks = 0;
    bool dialogDisabled = true;
    bool waitCursor = true;
    QStringList lines; // as the last tick saw them
    QString songLine;  // the same
    std::function<void(StatusDialog&)> onTick;
};

TEST_P(ConvertDialogTest, CancelInTheThirdTrackLeavesItsChunkWholeAndTheNextConversionRunsToItsEnd) {
    PutDisk(ThreeSongs);
    Open();
    // The song with 200 notes a track, long enough for the third track to be interrupted before it
    // is finished.
    List()->setCurrentRow(2);
    const QString out = work.filePath("cancelled.mid");
    Destination()->setText(out);

    ConversionWatch watch(dialog.get());
    bool cancelled = false;
    QStringList linesAtCancel;
    watch.onTick = [&](StatusDialog& status) {
        // Acts once, at the first tick that finds the third track begun. Later ticks pass through,
        // which also lets the second conversion below run uncancelled under the same watch.
        if (cancelled || watch.lines[3].isEmpty()) return;
        cancelled = true;
        linesAtCancel = watch.lines;
        QTest::mouseClick(FindControl(&status, StatusDialog::CancelButton), Qt::LeftButton);
    };
    // This click does not return until the conversion is over. Whatever happens in between happens
    // in the watch's ticks, so the callback had to be in place first.
    Click(ConvertDialog::ConvertButton);

    ASSERT_TRUE(cancelled);
    const QStringList filled = {"Setup", "Track 1\n", "Track 2\n", "Track 3\n", "", "", "", "", ""};
    EXPECT_EQ(linesAtCancel, filled);
    EXPECT_EQ(watch.lines, filled) << "nothing was begun after Cancel";
    EXPECT_TRUE(watch.dialogDisabled);
    EXPECT_TRUE(watch.waitCursor);

    const Bytes whole = ConvertedByTheEngine(ThreeSongs[2].file);
    // SplitChunks itself fails the test on a wrong length field, so reading the cancelled file
    // this way already shows that its last chunk was closed properly.
    const std::vector<Chunk> chunks = SplitChunks(ReadBytes(out));
    const std::vector<Chunk> complete = SplitChunks(whole);
    ASSERT_EQ(chunks.size(), 5u) << "header, Setup, two whole tracks and the third";
    ASSERT_EQ(complete.size(), 10u);
    EXPECT_EQ(chunks[0].type, "MThd");
    // Chunks 1 to 3 are Setup and the first two tracks, which were finished before Cancel and have
    // to be as long as in the full conversion. Chunk 0 is the header and chunk 4 the interrupted
    // track.
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(chunks[i].declaredLength, complete[i].declaredLength) << "chunk " << i << " is whole";
    EXPECT_EQ(chunks[4].type, "MTrk");
    EXPECT_LT(chunks[4].declaredLength, complete[4].declaredLength) << "the third track was cut short";
    EXPECT_EQ(messages.size(), 1u) << "a cancelled conversion says nothing";
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    Click(ConvertDialog::ConvertButton);
    EXPECT_EQ(ReadBytes(out), whole);
    EXPECT_EQ(watch.lines, (QStringList{"Setup", "Track 1\n", "Track 2\n", "Track 3\n", "Track 4\n", "Track 5\n",
                                        "Track 6\n", "Track 7\n", "Track 8\n"}));
}

void CutTheFirstSongsChain(FatImageBuilder& image) {
    // The directory file takes clusters 2 to 5, the first song starts at 6.
    image.SetFatEntry(6, kEndOfChain);
}

// One row of the failure table. A row that gives only the first three fields gets the three usual
// songs, both kinds of disk, no damage to the image and no further check of the text.
struct Failure {
    const char* name;
    const char* destination; // in the work folder; "@disk" is the disk, "@song" its first song file
    const char* expected;    // what the message begins with; empty for a damaged song
    std::vector<DiskSong> songs = ThreeSongs;
    std::optional<DiskKind> only = std::nullopt;
    void (*damage)(FatImageBuilder&) = nullptr;
    const char* names = nullptr; // what the message of a damaged song must name
};

Bytes CutShort(Bytes song) {
    // The song has to be longer than 200 bytes, as the size is unsigned and the subtraction would
    // wrap. Songs of 20 notes on eight tracks are well above that.
    song.resize(song.size() - 200);
    return song;
}

// A controller value that a damaged disk spoilt: no MIDI data byte.
Bytes SpoiltSong() {
    SongSpec song;
    // MIDI data bytes end at 0x7F, so 0x80 is the first value that cannot be written. The note
    // before it is valid, so exactly one event is left out, which is the number the message has to
    // give.
    song.tracks[0] = {NoteRecord(0, 0, 60, 100, 12), ControlChangeRecord(0, 0, 7, 0x80), EndRecord()};
    return BuildSongFile(song);
}

// A song but for its first bytes, which say it is a PNG picture.
Bytes PictureSong() {
    Bytes song = Song(3, 60);
    // The eight bytes of the PNG signature replace the song's first eight. The length and the rest
    // stay as they were, so only the content can show that this is not a song.
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::copy(png.begin(), png.end(), song.begin());
    return song;
}

TEST_P(ConvertDialogTest, FailuresAreToldOnceAfterTheConversion) {
    const Failure failures[] = {
        {"destination folder missing", "no/such/folder/out.mid", "Cannot create "},
        {"destination is a folder", ".", "Cannot create "},
        {"song file missing", "out.mid", "Cannot read ", {{{0, 1, "Ghost"}, {}}}},
        {"song cut short", "out.mid", "", {{{0, 1, "Short"}, CutShort(Song(20, 60))}}},
        {"destination is the disk image", "@disk", "Refusing to write ", ThreeSongs, DiskKind::Image},
        {"destination is the song file", "@song", "Refusing to write ", ThreeSongs, DiskKind::Folder},
        {"cluster chain cut on the image",
         "out.mid",
         "",
         {{{0, 1, "Long"}, Song(200, 30)}},
         DiskKind::Image,
         CutTheFirstSongsChain},
        {"data byte of 0x80 or more",
         "out.mid",
         "",
         {{{0, 1, "Spoilt"}, SpoiltSong()}},
         std::nullopt,
         nullptr,
         "(1 event with a data byte of 0x80 or more left out, in track 1)"},
        {"song file is a picture",
         "out.mid",
         "/",
         {{{0, 1, "Picture"}, PictureSong()}},
         std::nullopt,
         nullptr,
         "\"Picture\" (tnb00000.sng) is a PNG picture, not a song"},
    };
    for (const Failure& failure : failures) {
        // The refusals depend on the kind of disk: only an image can be chosen as a destination
        // file itself, and only a folder has a song file with a path of its own.
        if (failure.only && failure.only != GetParam()) continue;
        SCOPED_TRACE(failure.name);
        PutDisk(failure.songs, failure.damage);
        // Taken before the dialog opens, so the comparison at the end covers reading the disk as
        // well as the failed conversion.
        const Bytes diskBefore = testing::DiskBytes(diskPath);
        // Each row gets a new dialog in place of the last one, whose insert-disk box is then
        // cleared so that only the failure is counted.
        Open();
        messages.clear();
        const QString named = failure.destination;
        const QString destination = named == "@disk"   ? diskPath
                                    : named == "@song" ? diskPath + "/tnb00000.sng"
                                                       : work.filePath(named);
        Destination()->setText(destination);
        bool messageDuringConversion = false;
        onMessage = [&](const MessageBoxRequest&) {
            // The status dialog exists only while the conversion runs, so finding it as the box
            // comes up would mean that the failure was told too early.
            messageDuringConversion = dialog->findChild<StatusDialog*>() != nullptr;
        };
        Click(ConvertDialog::ConvertButton);
        // The callback refers to variables of this pass of the loop. It has to go before they do,
        // since opening the next row's dialog raises a box again.
        onMessage = nullptr;

        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].owner, dialog.get());
        EXPECT_EQ(messages[0].icon, MessageIcon::Stop);
        EXPECT_EQ(messages[0].caption, "Convert MRC to MIDI");
        EXPECT_FALSE(messageDuringConversion);
        // An empty `expected` marks a song that is damaged but readable in part, whose message is
        // recognised by its wording and not by its beginning.
        if (*failure.expected)
            EXPECT_TRUE(messages[0].text.startsWith(failure.expected)) << messages[0].text.toStdString();
        else
            EXPECT_TRUE(messages[0].text.contains("is damaged")) << messages[0].text.toStdString();
        if (failure.names) {
            EXPECT_TRUE(messages[0].text.contains(failure.names)) << messages[0].text.toStdString();
        }
        EXPECT_EQ(testing::DiskBytes(diskPath), diskBefore) << "the disk is never written";
        EXPECT_TRUE(dialog->isEnabled());
        // A damaged song still leaves its convertible part in this file, so it is removed to let
        // the next row start without one.
        QFile::remove(work.filePath("out.mid"));
    }
}

// How ending the session while a conversion ran came out.
struct SessionEnding {
    int exitCode = -1;
    bool ended = false;
    bool convertDialogStayed = false; // it and the status dialog were still there as the session ended
};

// Opens the Convert dialog from the main window, lets `start` begin a
// conversion in it and ends the session at the first pump at which `due`
// holds; then runs the program's event loop to its end.
SessionEnding EndSessionDuring(const std::function<void(ConvertDialog*)>& start,
                               const std::function<bool(const ConversionWatch&)>& due) {
    MainWindow window;
    window.SetConvertCommand(RunConvertDialog);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));

    SessionEnding ending;
    std::unique_ptr<ConversionWatch> watch;
    // Opening the dialog blocks in a modal loop of its own. The second timer is therefore queued
    // beforehand, fires inside that loop and finds the dialog as the active modal widget.
    QTimer::singleShot(0, [&] { window.RunCommand(ConvertCommand); });
    QTimer::singleShot(0, [&] {
        auto* convert = qobject_cast<ConvertDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(convert, nullptr);
        watch = std::make_unique<ConversionWatch>(convert);
        watch->onTick = [&, convert](StatusDialog&) {
            if (ending.ended || !due(*watch)) return;
            // Set before the session is ended, so no further tick can end it a second time.
            ending.ended = true;
            window.EndSession();
            // Read inside the tick, while the engine is still in the middle of the song. Both
            // dialogs have to be there at this moment, since the running conversion still uses
            // them.
            ending.convertDialogStayed = convert->isVisible() && convert->findChild<StatusDialog*>();
        };
        start(convert);
    });
    QTimer stuck;
    stuck.setSingleShot(true);
    // If the program does not quit within ten seconds, this ends the loop with 99, and the
    // callers' check for exit code 0 fails instead of the test hanging.
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    stuck.start(10000);

    ending.exitCode = QApplication::exec();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    return ending;
}

TEST_P(ConvertDialogTest, SessionEndDuringAConversionLetsItCloseItsChunkThenQuitsWithZero) {
    PutDisk(ThreeSongs);
    // Set before the window opens the dialog, because the dialog takes its destination from here
    // and this test never types one.
    Settings.DefaultPath = work.filePath("ending.mid");
    const SessionEnding ending = EndSessionDuring(
        [](ConvertDialog* convert) {
            FindControlAs<QListWidget>(convert, ConvertDialog::SongList)->setCurrentRow(2);
            QTest::mouseClick(FindControl(convert, ConvertDialog::ConvertButton), Qt::LeftButton);
        },
        [](const ConversionWatch& watch) { return !watch.lines[3].isEmpty(); });

    EXPECT_EQ(ending.exitCode, 0);
    EXPECT_TRUE(ending.ended);
    EXPECT_TRUE(ending.convertDialogStayed) << "the dialogs end only after the engine returned";
    EXPECT_EQ(messages.size(), 1u) << "only the insert-disk box";
    const std::vector<Chunk> chunks = SplitChunks(ReadBytes(Settings.DefaultPath));
    // The same five chunks that Cancel leaves: ending the session stops the engine in the third
    // track but lets it close that chunk.
    EXPECT_EQ(chunks.size(), 5u) << "header, Setup, two tracks and the third closed where it stopped";
}

// Drags `location` (a local path, or any URL text) onto `target`; whether
// the drag was taken.
bool DragOnto(QWidget* target, const QString& location) {
    QMimeData data;
    // Text with "://" is taken as a URL as it stands, and anything else as a local path, so one
    // parameter serves for remote and local drags.
    data.setUrls({location.contains("://") ? QUrl(location) : QUrl::fromLocalFile(location)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A refused entry gets no drop event, as a window system would not deliver one either.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Lets work that the drop put off until later run now, so callers find the new list and any
    // messages already in place.
    QCoreApplication::processEvents();
    return drop.isAccepted();
}

const std::vector<DiskSong> DroppedSongs = {{{4, 1, "Dropped"}, Song(2, 50)}, {{8, 1, "Also Dropped"}, Song(2, 52)}};

TEST_P(ConvertDialogTest, ADiskDroppedOnTheDialogBecomesTheDrivesDiskAndIsListed) {
    PutDisk(ThreeSongs);
    Open();
    const QString dropped = work.filePath(GetParam() == DiskKind::Image ? "dropped.img" : "dropped");
    WriteDisk(dropped, GetParam(), DroppedSongs);

    const std::pair<const char*, QString> refused[] = {
        {"a remote file", "https://example.org/disk.img"},
        {"a missing file", work.filePath("nowhere.img")},
    };
    // Both are turned away as the drag enters, before anything is dropped, and the drive's
    // location stays as it was.
    for (const auto& [name, location] : refused) {
        EXPECT_FALSE(DragOnto(dialog.get(), location)) << name;
        EXPECT_EQ(ResolveDrivePath("A"), diskPath) << name;
    }
    Settings.DriveLetter.clear();
    EXPECT_FALSE(DragOnto(dialog.get(), dropped)) << "no drive to give it to";
    Settings.DriveLetter = "A";
    EXPECT_EQ(List()->count(), 3);

    EXPECT_TRUE(DragOnto(dialog.get(), dropped));
    // The dropped disk's path is checked in the profile file, so the drive keeps this disk beyond
    // the life of the dialog.
    EXPECT_EQ(StoredLocation(), dropped);
    EXPECT_EQ(Items(), (ItemList{{"Dropped", 4}, {"Also Dropped", 8}}));
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(messages.size(), 1u) << "only the insert-disk box of the opening";
}

TEST_P(ConvertDialogTest, ADroppedDiskThatCannotBeStoredIsListedAndTheUserToldAfterTheDrop) {
    PutDisk(ThreeSongs);
    Open();
    const QString dropped = work.filePath(GetParam() == DiskKind::Image ? "dropped.img" : "dropped");
    WriteDisk(dropped, GetParam(), DroppedSongs);
    // Puts a plain file where the new profile path needs a folder. Nothing can be created beneath
    // a file, so saving the dropped disk's location has to fail.
    profile.Write("not a folder");
    SetProfilePath(profile.Path() + "/tembrix.ini");
    messages.clear();
    bool toldInsideTheDrop = false;
    // Three rows are the old disk's songs and the dropped one has two, so the count tells whether
    // the box came before or after the new list.
    onMessage = [&](const MessageBoxRequest&) { toldInsideTheDrop = List()->count() == 3; };

    EXPECT_TRUE(DragOnto(dialog.get(), dropped));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith("Cannot save the settings to " + profile.Path() + "/tembrix.ini: "))
        << messages[0].text.toStdString();
    EXPECT_EQ(messages[0].owner, dialog.get());
    EXPECT_EQ(Items(), (ItemList{{"Dropped", 4}, {"Also Dropped", 8}}));
    // The location holds for the running program although it could not be written to the profile.
    EXPECT_EQ(ResolveDrivePath("A"), dropped);
    EXPECT_EQ(profile.Contents(), "not a folder");
    EXPECT_TRUE(toldInsideTheDrop) << "told before the list changed, not during the drop";
}

// What the Convert dialog that `open` opens lists when it opens, and its
// owner; nothing when it did not open.
struct Opened {
    ItemList listed;
    QWidget* owner = nullptr;
};
// Works whether `open` blocks in the dialog's modal loop or only queues the opening. The timer
// starts beforehand, so it fires inside a modal loop, and up to ten turns of the event loop
// afterwards catch a dialog that comes later. With no dialog by then the result is empty.
std::optional<Opened> ConvertDialogOpenedBy(const std::function<void()>& open) {
    std::optional<Opened> opened;
    QTimer whileOpen;
    whileOpen.setInterval(0);
    QObject::connect(&whileOpen, &QTimer::timeout, [&] {
        auto* convert = qobject_cast<ConvertDialog*>(QApplication::activeModalWidget());
        if (!convert) return;
        whileOpen.stop();
        opened.emplace();
        opened->owner = convert->parentWidget();
        auto* list = FindControlAs<QListWidget>(convert, ConvertDialog::SongList);
        for (int row = 0; row < list->count(); ++row)
            opened->listed.emplace_back(list->item(row)->text(), list->item(row)->data(SlotIndexRole).toInt());
        // Closes the dialog once its list has been noted. Without this a blocking `open` would
        // never return.
        convert->done(0);
    });
    whileOpen.start();
    open();
    for (int turn = 0; turn < 10 && !opened; ++turn) QCoreApplication::processEvents();
    return opened;
}

TEST_P(ConvertDialogTest, ADiskDroppedOnTheMainWindowOpensTheConvertDialogOnIt) {
    PutDisk(ThreeSongs);
    const QString dropped = work.filePath(GetParam() == DiskKind::Image ? "dropped.img" : "dropped");
    WriteDisk(dropped, GetParam(), DroppedSongs);
    MainWindow window;
    window.SetConvertCommand(RunConvertDialog);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const std::optional<Opened> opened =
        ConvertDialogOpenedBy([&] { EXPECT_TRUE(DragOnto(window.centralWidget(), dropped)); });
    ASSERT_TRUE(opened);
    EXPECT_EQ(StoredLocation(), dropped);
    EXPECT_EQ(opened->owner, &window);
    EXPECT_EQ(opened->listed, (ItemList{{"Dropped", 4}, {"Also Dropped", 8}}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The text after the check is evaluated only when the check fails, and then there is a first
    // message to read.
    EXPECT_TRUE(messages.empty()) << "a disk just given is not asked for: " << messages[0].text.toStdString();
}

// `tembrix-gui DISK`: the disk is taken as a dropped one is.
TEST_P(ConvertDialogTest, ADiskNamedOnTheCommandLineOpensTheConvertDialogOnIt) {
    PutDisk(ThreeSongs);
    const QString given = work.filePath(GetParam() == DiskKind::Image ? "given.img" : "given");
    WriteDisk(given, GetParam(), DroppedSongs);
    MainWindow window;
    window.SetConvertCommand(RunConvertDialog);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const std::optional<Opened> opened = ConvertDialogOpenedBy([&] { window.ConvertGivenDisk(given); });
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->listed, (ItemList{{"Dropped", 4}, {"Also Dropped", 8}}));
    EXPECT_EQ(StoredLocation(), given);
    EXPECT_TRUE(messages.empty()) << "no insert-disk prompt: " << messages[0].text.toStdString();

    const struct {
        QString path;
        QString says;
    } refused[] = {
        {work.filePath("nowhere.img"), "Cannot open " + work.filePath("nowhere.img") + ": there is no such file"},
        {work.filePath("notes.txt"), "Not a FAT disk image: " + work.filePath("notes.txt")},
    };
    // The table above holds only paths, so the file can be made here, before the loop uses it. The
    // other path is left without a file on purpose.
    WriteBytes(work.filePath("notes.txt"), Bytes(2000, 'x'));
    for (const auto& c : refused) {
        messages.clear();
        EXPECT_FALSE(ConvertDialogOpenedBy([&] { window.ConvertGivenDisk(c.path); }));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.startsWith(c.says)) << messages[0].text.toStdString();
        EXPECT_EQ(messages[0].owner, &window);
        EXPECT_EQ(StoredLocation(), given) << "the drive keeps its disk";
    }
}

// A file that is not a disk, dropped, is refused with the reason and the drive keeps its disk.
TEST_P(ConvertDialogTest, AFileThatIsNoDiskDroppedOnTheDialogIsRefusedAndTheDriveKeepsItsDisk) {
    PutDisk(ThreeSongs);
    Open();
    const QString notes = work.filePath("notes.txt");
    WriteBytes(notes, Bytes(2000, 'x'));
    messages.clear();
    // The drag is taken because the file exists; only its content shows that it is no disk. A
    // missing file is already refused as the drag enters.
    EXPECT_TRUE(DragOnto(dialog.get(), notes));
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith("Not a FAT disk image: " + notes + ": ")) << messages[0].text.toStdString();
    EXPECT_EQ(messages[0].icon, MessageIcon::Stop);
    EXPECT_EQ(messages[0].owner, dialog.get());
    EXPECT_EQ(ResolveDrivePath("A"), diskPath);
    EXPECT_EQ(List()->count(), 3) << "the songs of the drive's disk stay listed";
}

TEST_P(ConvertDialogTest, TheDestinationsTooltipIsTheWholePath) {
    PutDisk(ThreeSongs);
    Open();
    EXPECT_EQ(Destination()->toolTip(), Settings.DefaultPath);
    const QString longPath = work.filePath(QString(200, 'm') + ".mid");
    Destination()->setText(longPath);
    EXPECT_EQ(Destination()->toolTip(), longPath);
    // The cursor stands at the end after setText, so Backspace removes the last character. The
    // tooltip thus has to follow typing as well as text set by the program.
    QTest::keyClick(Destination(), Qt::Key_Backspace);
    EXPECT_EQ(Destination()->toolTip(), longPath.chopped(1));
}

TEST_P(ConvertDialogTest, BrowseButtonPutsThePickedFileInTheDestinationField) {
    PutDisk(ThreeSongs);
    Open();
    QWidget* askedOwner = nullptr;
    QString askedWith;
    QString answer;
    // The picker refers to this test's local variables, so the previous one is kept and put back
    // below. `answer` is still empty at the first click, which stands for a cancelled pick.
    const DestinationPicker previous = SetDestinationPicker([&](QWidget* owner, const QString& current) {
        askedOwner = owner;
        askedWith = current;
        return answer;
    });
    Destination()->setText("songs/first.mid");
    Click(ConvertDialog::BrowseButton);
    EXPECT_EQ(askedOwner, dialog.get());
    EXPECT_EQ(askedWith, "songs/first.mid");
    EXPECT_EQ(Destination()->text(), "songs/first.mid") << "a cancelled pick changes nothing";

    answer = "/home/me/midi/picked.mid";
    Click(ConvertDialog::BrowseButton);
    EXPECT_EQ(Destination()->text(), answer);
    SetDestinationPicker(previous);

    // An absolute path is where the file dialog starts as it is, a relative one is completed from
    // the current folder, and an empty one gives the current folder itself.
    EXPECT_EQ(DestinationDialogStart("/home/me/midi/picked.mid"), "/home/me/midi/picked.mid");
    EXPECT_EQ(DestinationDialogStart("out.mid"), QDir::current().absoluteFilePath("out.mid"));
    EXPECT_EQ(DestinationDialogStart(""), QDir::currentPath());
}

std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Every file of `folder`, hidden ones too, by name.
std::map<QString, Bytes> FilesIn(const QString& folder) {
    std::map<QString, Bytes> files;
    // Hidden files are included so that a temporary file left behind by a run shows up as a
    // difference.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        files[name] = ReadBytes(folder + "/" + name);
    return files;
}

// Each file's inode: a file written again under its name has a new one.
std::map<QString, ino_t> InodesIn(const QString& folder) {
    std::map<QString, ino_t> inodes;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        struct stat info {};
        EXPECT_EQ(::stat(Local(folder + "/" + name).c_str(), &info), 0) << name.toStdString();
        inodes[name] = info.st_ino;
    }
    return inodes;
}

// `tembrix ARGS`, in-process; its exit status.
int CommandLine(std::vector<std::string> args) {
    args.insert(args.begin(), "tembrix");
    // The pointers refer to the strings in `args`, which therefore must not change from here until
    // RunCli has returned.
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    std::ostringstream out, err;
    const int status = RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
    EXPECT_EQ(err.str(), "");
    return status;
}

// Answers Convert All's folder dialog for one scope with `answer`, and
// notes what it was asked.
struct FolderAnswer {
    // The picker holds `this`, so the object has to stay in place for its whole scope. `previous`
    // is the last member, so the new picker is installed only once the fields it writes to exist.
    explicit FolderAnswer(QString folder)
        : answer(std::move(folder)),
          previous(SetDestinationFolderPicker([this](QWidget* owner, const QString& current) {
              ++asked;
              askedOwner = owner;
              askedWith = current;
              return answer;
          })) {}
    ~FolderAnswer() { SetDestinationFolderPicker(std::move(previous)); }

    // Read anew at each question, so a test can change it between clicks.
    QString answer;
    int asked = 0;
    QWidget* askedOwner = nullptr;
    QString askedWith;
    DestinationPicker previous;
};

TEST_P(ConvertDialogTest, ConvertAllWritesWhatTheCommandLineWritesAndASecondRunLeavesItAllAndSaysNothing) {
    PutDisk(ThreeSongs);
    Open();
    const QStringList before = QDir(work.path()).entryList();
    // An empty answer stands for a cancelled folder dialog, after which nothing may have been
    // created in the work folder.
    FolderAnswer folder("");
    Destination()->setText(work.filePath("songs/first.mid"));
    Click(ConvertDialog::ConvertAllButton);
    EXPECT_EQ(folder.asked, 1);
    EXPECT_EQ(folder.askedOwner, dialog.get());
    EXPECT_EQ(folder.askedWith, work.filePath("songs/first.mid"));
    EXPECT_EQ(QDir(work.path()).entryList(), before) << "no folder picked, nothing converted";

    const struct {
        const char* name;
        bool formatZero, title;
        std::vector<std::string> options;
    } forms[] = {
        {"format 1", false, false, {}},
        {"format 0 titled", true, true, {"--format", "0", "--title"}},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        Settings.FormatZero = form.formatZero;
        Settings.SongTitle = form.title;
        const QString gui = work.filePath(QString("gui/") + form.name); // made by the run
        const QString cli = work.filePath(QString("cli/") + form.name);
        folder.answer = gui;
        ConversionWatch watch(dialog.get());
        QStringList songLines;
        watch.onTick = [&](StatusDialog&) {
            // Many ticks see the same song, so a line is added only when it differs from the last.
            // What remains is the order in which the songs were begun.
            if (songLines.isEmpty() || songLines.back() != watch.songLine) songLines << watch.songLine;
        };
        Click(ConvertDialog::ConvertAllButton);
        std::vector<std::string> args = {"convert", Local(diskPath), "--all", "-o", Local(cli)};
        args.insert(args.end(), form.options.begin(), form.options.end());
        ASSERT_EQ(CommandLine(args), 0);

        const std::map<QString, Bytes> written = FilesIn(gui);
        // Compares names as well as bytes, so the dialog has to name its files just as the command
        // line does.
        EXPECT_EQ(written, FilesIn(cli));
        ASSERT_EQ(written.size(), 3u);
        EXPECT_EQ(written.begin()->first, "000 First Song.mid");
        // The name's byte 0xE9 becomes an underscore in the file name, while the status line above
        // keeps the letter.
        EXPECT_EQ(std::next(written.begin())->first, "002 Caf_ Bossa.mid");
        EXPECT_EQ(songLines, (QStringList{"Song 1 of 3: First Song", QString::fromUtf8("Song 2 of 3: Caf\u00e9 Bossa"),
                                          "Song 3 of 3: SIXTEEN-CHARS-AB"}));
        EXPECT_TRUE(watch.dialogDisabled);
        EXPECT_TRUE(watch.waitCursor);
        EXPECT_EQ(messages.size(), 1u) << "a clean run says nothing";
        EXPECT_TRUE(dialog->isEnabled());
        EXPECT_EQ(dialog->findChild<StatusDialog*>(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        const std::map<QString, ino_t> inodes = InodesIn(gui);
        Click(ConvertDialog::ConvertAllButton);
        // Rewriting the same song would give the same bytes, so only the inodes can show that the
        // second run left the files alone.
        EXPECT_EQ(InodesIn(gui), inodes) << "no file was written again";
        EXPECT_EQ(FilesIn(gui), written);
        EXPECT_EQ(messages.size(), 1u) << "all unchanged, nothing said";
    }
}

TEST_P(ConvertDialogTest, ConvertAllListsWhatBecameOfEachSongWhenSomethingWasDamagedKeptOrFailed) {
    // One song for each outcome: an identical file is already there for "Same", "New" has none,
    // "Short" is cut off, "Ghost" has no song file, and a different file lies under the name for
    // "Edited".
    const std::vector<DiskSong> songs = {
        {{0, 1, "Same"}, Song(3, 60)}, {{2, 1, "New"}, Song(3, 62)},    {{3, 1, "Short"}, CutShort(Song(20, 64))},
        {{4, 1, "Ghost"}, {}},         {{5, 1, "Edited"}, Song(3, 66)},
    };
    PutDisk(songs);
    Open();
    const QString out = work.filePath("all");
    QDir().mkpath(out);
    WriteBytes(out + "/000 Same.mid", ConvertedByTheEngine(songs[0].file));
    const Bytes edited = AnotherMidiFile();
    WriteBytes(out + "/005 Edited.mid", edited);
    const std::map<QString, ino_t> before = InodesIn(out);
    FolderAnswer folder(out);
    messages.clear();
    Click(ConvertDialog::ConvertAllButton);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].owner, dialog.get());
    EXPECT_EQ(messages[0].caption, "Convert MRC to MIDI");
    EXPECT_EQ(messages[0].icon, MessageIcon::Stop);
    const QStringList lines = messages[0].text.split('\n');
    // The count line, a blank line, one line each for converted, unchanged and kept, and two each
    // for damaged and failed, which put their songs under a heading.
    ASSERT_EQ(lines.size(), 9) << messages[0].text.toStdString();
    const QString disk = diskPath;
    EXPECT_EQ(lines[0], out + ": 1 converted, 1 unchanged, 1 damaged, 1 kept, 1 failed, 0 skipped");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Converted: 002 New.mid");
    EXPECT_EQ(lines[3], "Unchanged: 000 Same.mid");
    EXPECT_EQ(lines[4], "Damaged:");
    EXPECT_TRUE(lines[5].startsWith(disk + " slot 3 \"Short\" (tnb00003.sng) is damaged ("));
    EXPECT_TRUE(lines[5].endsWith("): " + out + "/003 Short.mid holds what could be converted"));
    EXPECT_EQ(lines[6], "Kept, as they differ from this conversion: 005 Edited.mid");
    EXPECT_EQ(lines[7], "Failed:");
    EXPECT_EQ(lines[8], "Cannot read " + disk + " slot 4 \"Ghost\" (tnb00004.sng): no tnb00004.sng in " + disk);

    EXPECT_EQ(ReadBytes(out + "/005 Edited.mid"), edited) << "a file that differs is kept";
    EXPECT_EQ(InodesIn(out).at("000 Same.mid"), before.at("000 Same.mid"));
    EXPECT_EQ(ReadBytes(out + "/002 New.mid"), ConvertedByTheEngine(songs[1].file));
    EXPECT_FALSE(ReadBytes(out + "/003 Short.mid").empty());
    EXPECT_EQ(FilesIn(out).size(), 4u) << "nothing under the failed song's name";

    // Kept alone only warns.
    PutDisk({songs[4]});
    messages.clear();
    // The disk was changed without pressing Change Disk, yet the result covers only the one song
    // now on it. Convert All reads the disk itself instead of relying on the list.
    Click(ConvertDialog::ConvertAllButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(messages[0].text, out + ": 0 converted, 0 unchanged, 0 damaged, 1 kept, 0 failed, 0 skipped\n\n"
                                      "Kept, as they differ from this conversion: 005 Edited.mid");

    // What format 0 cannot keep apart is said as a single conversion says it.
    PutDisk({{{7, 1, "Clash"}, ClashSong()}});
    Settings.FormatZero = true;
    messages.clear();
    Click(ConvertDialog::ConvertAllButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(messages[0].text, out +
                                    ": 1 converted, 0 unchanged, 0 damaged, 0 kept, 0 failed, 0 skipped\n\n"
                                    "Converted: 007 Clash.mid\nWarnings:\n" +
                                    diskPath +
                                    " slot 7 \"Clash\" (tnb00007.sng): format 0 cannot keep Track 1 (port 0) and "
                                    "Track 2 (port 1) apart: both play on channel 1");
}

// The middle song long enough to be cancelled inside.
const std::vector<DiskSong> LongInTheMiddle = {
    {{0, 1, "First"}, Song(3, 60)},
    {{2, 1, "Long"}, Song(200, 36)},
    {{5, 1, "Last"}, Song(3, 48)},
};

TEST_P(ConvertDialogTest, CancelDuringConvertAllLeavesWholeFilesOnlyAndNothingUnderTheCancelledSongsName) {
    PutDisk(LongInTheMiddle);
    Open();
    const QString out = work.filePath("all");
    FolderAnswer folder(out);
    ConversionWatch watch(dialog.get());
    bool cancelled = false;
    QString songAtCancel;
    QStringList linesAtCancel;
    watch.onTick = [&](StatusDialog& status) {
        // Waits until the second song is in its third track, so one file is complete, one is
        // partly converted and one song has not been begun when Cancel comes.
        if (cancelled || !watch.songLine.startsWith("Song 2 of 3") || watch.lines[3].isEmpty()) return;
        cancelled = true;
        songAtCancel = watch.songLine;
        linesAtCancel = watch.lines;
        QTest::mouseClick(FindControl(&status, StatusDialog::CancelButton), Qt::LeftButton);
    };
    Click(ConvertDialog::ConvertAllButton);

    ASSERT_TRUE(cancelled);
    EXPECT_EQ(songAtCancel, "Song 2 of 3: Long");
    EXPECT_EQ(linesAtCancel, (QStringList{"Setup", "Track 1\n", "Track 2\n", "Track 3\n", "", "", "", "", ""}))
        << "each song begins with empty lines";
    EXPECT_EQ(watch.songLine, songAtCancel) << "the last song was never begun";
    // The listing includes hidden files, so the cancelled song may leave no unfinished temporary
    // file either.
    EXPECT_EQ(FilesIn(out),
              (std::map<QString, Bytes>{{"000 First.mid", ConvertedByTheEngine(LongInTheMiddle[0].file)}}));
    // The first message is still the insert-disk box from opening. The second counts the cancelled
    // song as skipped together with the one that was never begun: 1 converted and 2 skipped.
    ASSERT_EQ(messages.size(), 2u) << "what was converted and what was not";
    EXPECT_EQ(messages[1].icon, MessageIcon::Exclamation);
    EXPECT_EQ(messages[1].text.toStdString(),
              out.toStdString() + ": 1 converted, 0 unchanged, 0 damaged, 0 kept, 0 failed, 2 skipped\n\n"
                                  "Converted: 000 First.mid\n"
                                  "Skipped, as Cancel came first: 002 Long.mid, 005 Last.mid");
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The callback no longer acts, as `cancelled` is still set. This run reaches the end and adds
    // the two missing files.
    Click(ConvertDialog::ConvertAllButton);
    const std::map<QString, Bytes> files = FilesIn(out);
    ASSERT_EQ(files.size(), 3u) << "the same again finishes the job";
    EXPECT_EQ(files.at("002 Long.mid"), ConvertedByTheEngine(LongInTheMiddle[1].file));
}

TEST_P(ConvertDialogTest, SessionEndDuringConvertAllWaitsForTheSongBeingConvertedAndGoesNoFurther) {
    PutDisk(LongInTheMiddle);
    const QString out = work.filePath("all");
    FolderAnswer folder(out);
    const SessionEnding ending = EndSessionDuring(
        [](ConvertDialog* convert) {
            QTest::mouseClick(FindControl(convert, ConvertDialog::ConvertAllButton), Qt::LeftButton);
        },
        [](const ConversionWatch& watch) {
            return watch.songLine.startsWith("Song 2 of 3") && !watch.lines[3].isEmpty();
        });

    EXPECT_EQ(ending.exitCode, 0);
    EXPECT_TRUE(ending.ended);
    EXPECT_TRUE(ending.convertDialogStayed) << "the dialogs end only after the run returned";
    // Unlike Cancel, ending the session raises no summary box, which would keep the program
    // waiting for an answer as it quits.
    EXPECT_EQ(messages.size(), 1u) << "only the insert-disk box";
    EXPECT_EQ(FilesIn(out),
              (std::map<QString, Bytes>{{"000 First.mid", ConvertedByTheEngine(LongInTheMiddle[0].file)}}))
        << "the run stopped with the song it was converting";
}

TEST_P(ConvertDialogTest, ConvertAllNeedsSongsAndSaysWhyTheDiskOrTheFolderCannotBeUsed) {
    PutDisk({{{3, 0, "Free Slot"}, {}}});
    Open();
    EXPECT_FALSE(FindControl(dialog.get(), ConvertDialog::ConvertAllButton)->isEnabled());
    PutDisk(ThreeSongs);
    Click(ConvertDialog::ChangeDiskButton);
    EXPECT_TRUE(FindControl(dialog.get(), ConvertDialog::ConvertAllButton)->isEnabled());

    WriteBytes(work.filePath("a file"), {1, 2, 3});
    // The first two cases spoil the folder and leave the disk in order, the last two the other way
    // round, so each message has a single possible cause.
    const struct {
        const char* name;
        QString folder;
        std::function<void()> spoil;
        QString expected;
    } cases[] = {
        {"folder is a file", work.filePath("a file"), [] {},
         "Cannot use the folder " + work.filePath("a file") + ": Not a directory"},
        {"folder inside a file", work.filePath("a file/all"), [] {},
         "Cannot use the folder " + work.filePath("a file/all") + ": "},
        {"disk gone", work.filePath("all"), [&] { SetDriveLocation("A", work.filePath("gone")); }, "Cannot open "},
        {"no drive location", work.filePath("all"), [&] { SetDriveLocation("A", ""); },
         "Cannot locate MRC format disk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the drive back before each case, since an earlier one may have taken its location
        // away.
        SetDriveLocation("A", diskPath);
        c.spoil();
        FolderAnswer folder(c.folder);
        messages.clear();
        Click(ConvertDialog::ConvertAllButton);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.startsWith(c.expected)) << messages[0].text.toStdString();
        EXPECT_EQ(messages[0].icon, MessageIcon::Stop);
        // The output folder must not be left behind empty when the disk could not be opened, so it
        // cannot be made before the disk is known to be usable.
        EXPECT_FALSE(QFileInfo::exists(work.filePath("all")));
        EXPECT_TRUE(dialog->isEnabled());
    }
}

} // namespace
} // namespace tembrix
