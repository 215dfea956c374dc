#include "convert_dialog.h"

#include <memory>

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "conversion_guard.h"
#include "destination_picker.h"
#include "conversion/describe.h"
#include "conversion/song_conversion.h"
#include "disk/disk_source.h"
#include "disk/song_list.h"
#include "disk_drop.h"
#include "drive_location.h"
#include "list_song_list.h"
#include "message_box.h"
#include "settings.h"
#include "status_dialog.h"
#include "whole_text_tooltip.h"

namespace tembrix {
namespace {

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString Sentence(const std::string& line)
{
    QString text = QString::fromStdString(line);
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// What the user must hear of one conversion, in one line: empty when the
// song converted cleanly or the user cancelled it.
std::string ConvertSongOnDisk(StatusWindow& statusWindow, const std::string& diskPath, int slotIndex,
                              const std::string& destinationPath)
{
    if (diskPath.empty())
        return std::string(kMissingDiskMessage);
    const Expected<std::unique_ptr<DiskSource>> disk = OpenDisk(diskPath);
    if (!disk)
        return Describe({ErrorKind::SongUnreadable, SongFileName(slotIndex), 0, Describe(disk.error())});
    const Expected<DiskConversion> songs = DiskConversion::Open(**disk);
    if (!songs)
        return Describe(songs.error());
    const ConversionResult result = songs->Convert(statusWindow, slotIndex, {destinationPath});
    if (!result)
        return Describe(result.error());
    // What the user stopped needs no word, damaged or not.
    return result->cancelled ? std::string() : DescribeDamage(*result);
}

} // namespace

ConvertDialog::ConvertDialog(QWidget* owner)
    : TemplateDialog("TEMBRIX_DIALOG", owner)
{
    auto* songs = FindControlAs<QListWidget>(this, SongList);
    auto* destination = FindControlAs<QLineEdit>(this, DestinationField);
    if (!songs || !destination)
        return;
    connect(songs, &QListWidget::itemDoubleClicked, this, &ConvertDialog::ConvertSelectedSong);
    if (auto* button = FindControlAs<QPushButton>(this, ChangeDiskButton))
        connect(button, &QPushButton::clicked, this, &ConvertDialog::ChangeDisk);
    if (auto* button = FindControlAs<QPushButton>(this, ConvertButton))
        connect(button, &QPushButton::clicked, this, &ConvertDialog::ConvertSelectedSong);
    if (auto* button = FindControlAs<QPushButton>(this, CancelButton))
        connect(button, &QPushButton::clicked, this, [this] { done(0); });
    if (auto* button = FindControlAs<QPushButton>(this, BrowseButton))
        connect(button, &QPushButton::clicked, this, &ConvertDialog::PickDestinationFile);
    setAcceptDrops(true);
    ShowWholeTextAsToolTip(destination);

    ShowMessageBox(this, "Please insert disk to convert into floppy drive", "Convert MRC to MIDI",
                   MessageIcon::Exclamation);
    ChangeDisk();
    destination->setText(Settings.DefaultPath);
}

void ConvertDialog::ChangeDisk()
{
    auto* songs = FindControlAs<QListWidget>(this, SongList);
    const QString location = ResolveDrivePath(Settings.DriveLetter);
    // Why it did not open goes unsaid: the list's own message says the disk is missing.
    Expected<std::unique_ptr<DiskSource>> disk = location.isEmpty() ? std::unique_ptr<DiskSource>() : OpenDisk(LocalPath(location));
    ListSongList list(songs, this);
    FillSongList(list, disk ? disk->get() : nullptr);

    const bool any = songs->count() > 0;
    FindControl(this, ConvertButton)->setEnabled(any);
    if (any)
        songs->setCurrentRow(0);
}

void ConvertDialog::ConvertSelectedSong()
{
    const QList<QListWidgetItem*> selected = FindControlAs<QListWidget>(this, SongList)->selectedItems();
    if (selected.isEmpty() || converting_)
        return;
    ConversionGuard guard;  // last to go: what waits for the conversion runs after the clean-up
    converting_ = true;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int slotIndex = selected.first()->data(SlotIndexRole).toInt();
    const QString disk = ResolveDrivePath(Settings.DriveLetter);
    const QString destination = FindControlAs<QLineEdit>(this, DestinationField)->text().left(DestinationLimit);
    setEnabled(false);
    auto status = std::make_unique<StatusDialog>(this);
    AbortRequested = 0;
    const std::string problem = ConvertSongOnDisk(*status, LocalPath(disk), slotIndex, LocalPath(destination));
    setEnabled(true);
    status.reset();
    QApplication::restoreOverrideCursor();

    converting_ = false;
    if (!problem.empty() && !ConversionGuard::WorkWaiting())
        ShowMessageBox(this, Sentence(problem), windowTitle(), MessageIcon::Stop);
}

void ConvertDialog::closeEvent(QCloseEvent* event)
{
    // A conversion in progress is stopped with the status dialog's Cancel.
    if (converting_) {
        event->ignore();
        return;
    }
    TemplateDialog::closeEvent(event);
}

void ConvertDialog::dragEnterEvent(QDragEnterEvent* event)
{
    if (!converting_ && DroppedDisk(event->mimeData()))
        event->acceptProposedAction();
}

void ConvertDialog::dropEvent(QDropEvent* event)
{
    if (!converting_)
        TakeDroppedDisk(event, this, [this] { ChangeDisk(); });
}

void ConvertDialog::PickDestinationFile()
{
    AskIntoField(this, FindControlAs<QLineEdit>(this, DestinationField), PickDestination);
}

void RunConvertDialog(QWidget* owner)
{
    ConvertDialog dialog(owner);
    dialog.exec();
}

} // namespace tembrix
