#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QApplication>
#include <QDropEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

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
using testing::WriteDisk;

// Every track plays `notes` notes from `key` up, so songs of different
// slots convert to different files and a track can be cut inside.
Bytes Song(int notes, std::uint8_t key)
{
    SongSpec song;
    song.measures = {{0xF4, 0, 4}};
    song.setup = {EndRecord()};
    for (int t = 0; t < 8; ++t) {
        const auto channel = static_cast<std::uint8_t>(t);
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
    ConvertDialogTest()
        : handler_([this](const MessageBoxRequest& request) {
              messages.push_back(request);
              if (onMessage)
                  onMessage(request);
          })
    {
        diskPath = work.filePath(GetParam() == DiskKind::Image ? "disk.img" : "disk");
        Settings = SettingsRecord{"A", work.filePath("out.mid")};
        SetDriveLocation("A", diskPath);
    }
    ~ConvertDialogTest() override { AbortRequested = 0; }

    void PutDisk(const std::vector<DiskSong>& songs, void (*damage)(FatImageBuilder&) = nullptr)
    {
        WriteDisk(diskPath, GetParam(), songs, damage);
    }
    void Open()
    {
        dialog = std::make_unique<ConvertDialog>(nullptr);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    QListWidget* List() const { return FindControlAs<QListWidget>(dialog.get(), ConvertDialog::SongList); }
    std::optional<QString> StoredLocation() const { return ProfileFile::Read(profile.Path()).Value("Drives", "A"); }
    QLineEdit* Destination() const { return FindControlAs<QLineEdit>(dialog.get(), ConvertDialog::DestinationField); }
    QWidget* Convert() const { return FindControl(dialog.get(), ConvertDialog::ConvertButton); }
    void Click(int id) { QTest::mouseClick(FindControl(dialog.get(), id), Qt::LeftButton); }
    void DoubleClickRow(int row)
    {
        QWidget* viewport = List()->viewport();
        const QPoint at = List()->visualItemRect(List()->item(row)).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }

    std::vector<std::pair<QString, int>> Items() const
    {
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
    std::unique_ptr<ConvertDialog> dialog;

private:
    ScopedMessageBoxHandler handler_;
};

INSTANTIATE_TEST_SUITE_P(Disks, ConvertDialogTest, ::testing::Values(DiskKind::Folder, DiskKind::Image),
                         [](const auto& row) { return row.param == DiskKind::Image ? "Image" : "Folder"; });

using ItemList = std::vector<std::pair<QString, int>>;

TEST_P(ConvertDialogTest, AsksForTheDiskBeforeItShowsThenListsTheSongsAndTheDefaultPath)
{
    PutDisk(ThreeSongs);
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

    EXPECT_EQ(Items(), (ItemList{{"First Song", 0}, {QString::fromUtf8("Caf\u00e9 Bossa"), 2}, {"SIXTEEN-CHARS-AB", 5}}));
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_TRUE(List()->item(0)->isSelected());
    EXPECT_TRUE(Convert()->isEnabled());
    EXPECT_EQ(Destination()->text(), Settings.DefaultPath);
}

TEST_P(ConvertDialogTest, ChangeDiskReadsTheDiskAgainAndAMissingOneIsToldOncePerPress)
{
    PutDisk(ThreeSongs);
    Open();
    List()->setCurrentRow(2);

    PutDisk({{{7, 1, "Other Disk"}, Song(1, 40)}, {{9, 1, "Second"}, Song(1, 41)}});
    Click(ConvertDialog::ChangeDiskButton);
    EXPECT_EQ(Items(), (ItemList{{"Other Disk", 7}, {"Second", 9}}));
    EXPECT_EQ(List()->currentRow(), 0) << "the first song, whatever was selected before";
    EXPECT_TRUE(Convert()->isEnabled());
    EXPECT_EQ(messages.size(), 1u) << "the disk is asked for only when the dialog opens";

    const std::pair<const char*, std::function<void()>> missing[] = {
        {"no such path", [&] { SetDriveLocation("A", work.filePath("gone")); }},
        {"not a sequencer disk", [&] {
             if (GetParam() == DiskKind::Folder)
                 QFile::remove(diskPath + "/mc500dir.tnb");
             else
                 testing::WriteBytes(diskPath, Bytes(1024, 0));
         }},
        {"no location for the drive", [&] { SetDriveLocation("A", ""); }},
        {"no drive letter", [&] { Settings.DriveLetter.clear(); }},
    };
    for (const auto& [name, makeMissing] : missing) {
        SCOPED_TRACE(name);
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

TEST_P(ConvertDialogTest, ADiskWithoutSongsDisablesConvertAndConvertWithoutASelectionDoesNothing)
{
    PutDisk({{{3, 0, "Free Slot"}, {}}});
    Open();
    EXPECT_EQ(List()->count(), 0);
    EXPECT_FALSE(Convert()->isEnabled());
    EXPECT_EQ(messages.size(), 1u) << "no message for a disk without songs";

    // As a double-click on the empty list would ask for it.
    dialog->ConvertSelectedSong();
    PutDisk(ThreeSongs);
    Click(ConvertDialog::ChangeDiskButton);
    List()->clearSelection();
    dialog->ConvertSelectedSong();

    EXPECT_FALSE(QFile::exists(Settings.DefaultPath));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialog->isEnabled());
}

TEST_P(ConvertDialogTest, ConvertAndDoubleClickWriteWhatTheEngineWritesForTheSelectedSlot)
{
    PutDisk(ThreeSongs);
    Open();
    const QString first = work.filePath("first.mid");
    const QString second = work.filePath("second.mid");

    Destination()->setText(first);
    Click(ConvertDialog::ConvertButton);
    Destination()->setText(second);
    DoubleClickRow(1);

    EXPECT_EQ(ReadBytes(first), ConvertedByTheEngine(ThreeSongs[0].file));
    EXPECT_EQ(ReadBytes(second), ConvertedByTheEngine(ThreeSongs[1].file));
    EXPECT_EQ(messages.size(), 1u) << "a conversion that succeeds says nothing";
    EXPECT_EQ(List()->currentRow(), 1);
    EXPECT_EQ(Destination()->text(), second);
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(dialog->findChild<StatusDialog*>(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Converting again replaces the file, and a long destination is cut to 255.
    const QString folder = work.filePath("d");
    QDir().mkpath(folder);
    const QString cut = folder + "/" + QString(ConvertDialog::DestinationLimit - 1 - static_cast<int>(folder.size()), 'n');
    Destination()->setText(cut + "-past-the-limit.mid");
    Click(ConvertDialog::ConvertButton);
    EXPECT_EQ(ReadBytes(cut), ConvertedByTheEngine(ThreeSongs[1].file));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

// Tracks 1 and 2 on channel 1, through ports 0 and 1.
Bytes ClashSong()
{
    SongSpec song;
    song.trackOutputs = {0x90, 0xA0};
    song.tracks[0] = {NoteRecord(0, 0, 60, 100, 24), EndRecord()};
    song.tracks[1] = {NoteRecord(12, 0, 64, 100, 24), EndRecord()};
    return BuildSongFile(song);
}

TEST_P(ConvertDialogTest, ThePreferencesFormAndTitleShapeTheFileAndAPortClashOnlyWarns)
{
    PutDisk({ThreeSongs[0], ThreeSongs[1], {{7, 1, "Clash"}, ClashSong()}});
    Open();
    messages.clear();
    const QString out = work.filePath("shaped.mid");
    Destination()->setText(out);

    Settings.SongTitle = true;
    List()->setCurrentRow(1);
    Click(ConvertDialog::ConvertButton);
    const Bytes titled = ReadBytes(out);
    EXPECT_EQ(titled, ConvertedByTheEngine(ThreeSongs[1].file, {false, true}, "Caf\xE9 Bossa"));
    const Bytes name = {0x00, 0xFF, 0x03, 0x0A, 'C', 'a', 'f', 0xE9, ' ', 'B', 'o', 's', 's', 'a'};
    ASSERT_GT(titled.size(), 22u);
    EXPECT_EQ(Bytes(titled.begin() + 22, titled.begin() + 22 + static_cast<std::ptrdiff_t>(name.size())), name)
        << "the first track's name, its byte above 0x7F as it is";
    EXPECT_TRUE(messages.empty());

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
    explicit ConversionWatch(ConvertDialog* dialog)
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this, dialog] {
            auto* status = dialog->findChild<StatusDialog*>();
            if (!status)
                return;
            // From now on every new line gets a run of its own, so the watch
            // sees each track begin however fast the engine is.
            status->Pump().SetHurryFloor(QtMessagePump::Clock::duration::zero());
            ++ticks;
            dialogDisabled = dialogDisabled && !dialog->isEnabled();
            waitCursor = waitCursor && QApplication::overrideCursor()
                         && QApplication::overrideCursor()->shape() == Qt::WaitCursor
                         && status->cursor().shape() == Qt::WaitCursor;
            lines.clear();
            for (int id = StatusDialog::FirstLine; id <= StatusDialog::LastLine; ++id)
                lines.push_back(FindControlAs<QLabel>(status, id)->text());
            if (onTick)
                onTick(*status);
        });
        timer.start();
    }

    QTimer timer;
    int ticks = 0;
    bool dialogDisabled = true;
    bool waitCursor = true;
    QStringList lines;  // as the last tick saw them
    std::function<void(StatusDialog&)> onTick;
};

TEST_P(ConvertDialogTest, CancelInTheThirdTrackLeavesItsChunkWholeAndTheNextConversionRunsToItsEnd)
{
    PutDisk(ThreeSongs);
    Open();
    List()->setCurrentRow(2);
    const QString out = work.filePath("cancelled.mid");
    Destination()->setText(out);

    ConversionWatch watch(dialog.get());
    bool cancelled = false;
    QStringList linesAtCancel;
    watch.onTick = [&](StatusDialog& status) {
        if (cancelled || watch.lines[3].isEmpty())
            return;
        cancelled = true;
        linesAtCancel = watch.lines;
        QTest::mouseClick(FindControl(&status, StatusDialog::CancelButton), Qt::LeftButton);
    };
    Click(ConvertDialog::ConvertButton);

    ASSERT_TRUE(cancelled);
    const QStringList filled = {"Setup", "Track 1\n", "Track 2\n", "Track 3\n", "", "", "", "", ""};
    EXPECT_EQ(linesAtCancel, filled);
    EXPECT_EQ(watch.lines, filled) << "nothing was begun after Cancel";
    EXPECT_TRUE(watch.dialogDisabled);
    EXPECT_TRUE(watch.waitCursor);

    const Bytes whole = ConvertedByTheEngine(ThreeSongs[2].file);
    const std::vector<Chunk> chunks = SplitChunks(ReadBytes(out));
    const std::vector<Chunk> complete = SplitChunks(whole);
    ASSERT_EQ(chunks.size(), 5u) << "header, Setup, two whole tracks and the third";
    ASSERT_EQ(complete.size(), 10u);
    EXPECT_EQ(chunks[0].type, "MThd");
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

void CutTheFirstSongsChain(FatImageBuilder& image)
{
    // The directory file takes clusters 2 to 5, the first song starts at 6.
    image.SetFatEntry(6, kEndOfChain);
}

struct Failure {
    const char* name;
    const char* destination;  // in the work folder; "@disk" is the disk, "@song" its first song file
    const char* expected;     // what the message begins with; empty for a damaged song
    std::vector<DiskSong> songs = ThreeSongs;
    std::optional<DiskKind> only = std::nullopt;
    void (*damage)(FatImageBuilder&) = nullptr;
    const char* names = nullptr;  // what the message of a damaged song must name
};

Bytes CutShort(Bytes song)
{
    song.resize(song.size() - 200);
    return song;
}

// A controller value that a damaged disk spoilt: no MIDI data byte.
Bytes SpoiltSong()
{
    SongSpec song;
    song.tracks[0] = {NoteRecord(0, 0, 60, 100, 12), ControlChangeRecord(0, 0, 7, 0x80), EndRecord()};
    return BuildSongFile(song);
}

// A song but for its first bytes, which say it is a PNG picture.
Bytes PictureSong()
{
    Bytes song = Song(3, 60);
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::copy(png.begin(), png.end(), song.begin());
    return song;
}

TEST_P(ConvertDialogTest, FailuresAreToldOnceAfterTheConversion)
{
    const Failure failures[] = {
        {"destination folder missing", "no/such/folder/out.mid", "Cannot create "},
        {"destination is a folder", ".", "Cannot create "},
        {"song file missing", "out.mid", "Cannot read ", {{{0, 1, "Ghost"}, {}}}},
        {"song cut short", "out.mid", "", {{{0, 1, "Short"}, CutShort(Song(20, 60))}}},
        {"destination is the disk image", "@disk", "Refusing to write ", ThreeSongs, DiskKind::Image},
        {"destination is the song file", "@song", "Refusing to write ", ThreeSongs, DiskKind::Folder},
        {"cluster chain cut on the image", "out.mid", "", {{{0, 1, "Long"}, Song(200, 30)}}, DiskKind::Image,
         CutTheFirstSongsChain},
        {"data byte of 0x80 or more", "out.mid", "", {{{0, 1, "Spoilt"}, SpoiltSong()}}, std::nullopt, nullptr,
         "(1 event with a data byte of 0x80 or more left out, in track 1)"},
        {"song file is a picture", "out.mid", "/", {{{0, 1, "Picture"}, PictureSong()}}, std::nullopt, nullptr,
         "\"Picture\" (tnb00000.sng) is a PNG picture, not a song"},
    };
    for (const Failure& failure : failures) {
        if (failure.only && failure.only != GetParam())
            continue;
        SCOPED_TRACE(failure.name);
        PutDisk(failure.songs, failure.damage);
        const Bytes diskBefore = testing::DiskBytes(diskPath);
        Open();
        messages.clear();
        const QString named = failure.destination;
        const QString destination = named == "@disk" ? diskPath
                                    : named == "@song" ? diskPath + "/tnb00000.sng"
                                                       : work.filePath(named);
        Destination()->setText(destination);
        bool messageDuringConversion = false;
        onMessage = [&](const MessageBoxRequest&) {
            messageDuringConversion = dialog->findChild<StatusDialog*>() != nullptr;
        };
        Click(ConvertDialog::ConvertButton);
        onMessage = nullptr;

        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].owner, dialog.get());
        EXPECT_EQ(messages[0].icon, MessageIcon::Stop);
        EXPECT_EQ(messages[0].caption, "Convert MRC to MIDI");
        EXPECT_FALSE(messageDuringConversion);
        if (*failure.expected)
            EXPECT_TRUE(messages[0].text.startsWith(failure.expected)) << messages[0].text.toStdString();
        else
            EXPECT_TRUE(messages[0].text.contains("is damaged")) << messages[0].text.toStdString();
        if (failure.names) {
            EXPECT_TRUE(messages[0].text.contains(failure.names)) << messages[0].text.toStdString();
        }
        EXPECT_EQ(testing::DiskBytes(diskPath), diskBefore) << "the disk is never written";
        EXPECT_TRUE(dialog->isEnabled());
        QFile::remove(work.filePath("out.mid"));
    }
}

TEST_P(ConvertDialogTest, SessionEndDuringAConversionLetsItCloseItsChunkThenQuitsWithZero)
{
    PutDisk(ThreeSongs);
    Settings.DefaultPath = work.filePath("ending.mid");
    MainWindow window;
    window.SetConvertCommand(RunConvertDialog);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    bool convertDialogStayed = false;
    bool sessionEnded = false;
    std::unique_ptr<ConversionWatch> watch;
    QTimer::singleShot(0, [&] { window.RunCommand(ConvertCommand); });
    QTimer::singleShot(0, [&] {
        auto* convert = qobject_cast<ConvertDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(convert, nullptr);
        FindControlAs<QListWidget>(convert, ConvertDialog::SongList)->setCurrentRow(2);
        watch = std::make_unique<ConversionWatch>(convert);
        watch->onTick = [&, convert](StatusDialog&) {
            if (sessionEnded || watch->lines[3].isEmpty())
                return;
            sessionEnded = true;
            window.EndSession();
            convertDialogStayed = convert->isVisible() && convert->findChild<StatusDialog*>();
        };
        QTest::mouseClick(FindControl(convert, ConvertDialog::ConvertButton), Qt::LeftButton);
    });
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    stuck.start(10000);

    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(sessionEnded);
    EXPECT_TRUE(convertDialogStayed) << "the dialogs end only after the engine returned";
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(messages.size(), 1u) << "only the insert-disk box";
    const std::vector<Chunk> chunks = SplitChunks(ReadBytes(Settings.DefaultPath));
    EXPECT_EQ(chunks.size(), 5u) << "header, Setup, two tracks and the third closed where it stopped";
}

// Drags `location` (a local path, or any URL text) onto `target`; whether
// the drag was taken.
bool DragOnto(QWidget* target, const QString& location)
{
    QMimeData data;
    data.setUrls({location.contains("://") ? QUrl(location) : QUrl::fromLocalFile(location)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
    return drop.isAccepted();
}

const std::vector<DiskSong> DroppedSongs = {{{4, 1, "Dropped"}, Song(2, 50)}, {{8, 1, "Also Dropped"}, Song(2, 52)}};

TEST_P(ConvertDialogTest, ADiskDroppedOnTheDialogBecomesTheDrivesDiskAndIsListed)
{
    PutDisk(ThreeSongs);
    Open();
    const QString dropped = work.filePath(GetParam() == DiskKind::Image ? "dropped.img" : "dropped");
    WriteDisk(dropped, GetParam(), DroppedSongs);

    const std::pair<const char*, QString> refused[] = {
        {"a remote file", "https://example.org/disk.img"},
        {"a missing file", work.filePath("nowhere.img")},
    };
    for (const auto& [name, location] : refused) {
        EXPECT_FALSE(DragOnto(dialog.get(), location)) << name;
        EXPECT_EQ(ResolveDrivePath("A"), diskPath) << name;
    }
    Settings.DriveLetter.clear();
    EXPECT_FALSE(DragOnto(dialog.get(), dropped)) << "no drive to give it to";
    Settings.DriveLetter = "A";
    EXPECT_EQ(List()->count(), 3);

    EXPECT_TRUE(DragOnto(dialog.get(), dropped));
    EXPECT_EQ(StoredLocation(), dropped);
    EXPECT_EQ(Items(), (ItemList{{"Dropped", 4}, {"Also Dropped", 8}}));
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(messages.size(), 1u) << "only the insert-disk box of the opening";
}

TEST_P(ConvertDialogTest, ADroppedDiskThatCannotBeStoredIsListedAndTheUserToldAfterTheDrop)
{
    PutDisk(ThreeSongs);
    Open();
    const QString dropped = work.filePath(GetParam() == DiskKind::Image ? "dropped.img" : "dropped");
    WriteDisk(dropped, GetParam(), DroppedSongs);
    profile.Write("not a folder");
    SetProfilePath(profile.Path() + "/tembrix.ini");
    messages.clear();
    bool toldInsideTheDrop = false;
    onMessage = [&](const MessageBoxRequest&) { toldInsideTheDrop = List()->count() == 3; };

    EXPECT_TRUE(DragOnto(dialog.get(), dropped));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith("Cannot save the settings to " + profile.Path() + "/tembrix.ini: "))
        << messages[0].text.toStdString();
    EXPECT_EQ(messages[0].owner, dialog.get());
    EXPECT_EQ(Items(), (ItemList{{"Dropped", 4}, {"Also Dropped", 8}}));
    EXPECT_EQ(ResolveDrivePath("A"), dropped);
    EXPECT_EQ(profile.Contents(), "not a folder");
    EXPECT_TRUE(toldInsideTheDrop) << "told before the list changed, not during the drop";
}

TEST_P(ConvertDialogTest, ADiskDroppedOnTheMainWindowOpensTheConvertDialogOnIt)
{
    PutDisk(ThreeSongs);
    const QString dropped = work.filePath(GetParam() == DiskKind::Image ? "dropped.img" : "dropped");
    WriteDisk(dropped, GetParam(), DroppedSongs);
    MainWindow window;
    window.SetConvertCommand(RunConvertDialog);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    ItemList listed;
    QWidget* owner = nullptr;
    QTimer whileOpen;
    whileOpen.setInterval(0);
    QObject::connect(&whileOpen, &QTimer::timeout, [&] {
        auto* convert = qobject_cast<ConvertDialog*>(QApplication::activeModalWidget());
        if (!convert)
            return;
        whileOpen.stop();
        owner = convert->parentWidget();
        auto* list = FindControlAs<QListWidget>(convert, ConvertDialog::SongList);
        for (int row = 0; row < list->count(); ++row)
            listed.emplace_back(list->item(row)->text(), list->item(row)->data(SlotIndexRole).toInt());
        convert->done(0);
    });
    whileOpen.start();
    EXPECT_TRUE(DragOnto(window.centralWidget(), dropped));

    EXPECT_EQ(StoredLocation(), dropped);
    EXPECT_EQ(owner, &window);
    EXPECT_EQ(listed, (ItemList{{"Dropped", 4}, {"Also Dropped", 8}}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_P(ConvertDialogTest, TheDestinationsTooltipIsTheWholePath)
{
    PutDisk(ThreeSongs);
    Open();
    EXPECT_EQ(Destination()->toolTip(), Settings.DefaultPath);
    const QString longPath = work.filePath(QString(200, 'm') + ".mid");
    Destination()->setText(longPath);
    EXPECT_EQ(Destination()->toolTip(), longPath);
    QTest::keyClick(Destination(), Qt::Key_Backspace);
    EXPECT_EQ(Destination()->toolTip(), longPath.chopped(1));
}

TEST_P(ConvertDialogTest, BrowseButtonPutsThePickedFileInTheDestinationField)
{
    PutDisk(ThreeSongs);
    Open();
    QWidget* askedOwner = nullptr;
    QString askedWith;
    QString answer;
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

    EXPECT_EQ(DestinationDialogStart("/home/me/midi/picked.mid"), "/home/me/midi/picked.mid");
    EXPECT_EQ(DestinationDialogStart("out.mid"), QDir::current().absoluteFilePath("out.mid"));
    EXPECT_EQ(DestinationDialogStart(""), QDir::currentPath());
}

} // namespace
} // namespace tembrix
