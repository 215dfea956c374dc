/*
 * Lists the songs of a disk, previews and plays the selected one, and converts one or all of them
 * to MIDI files. Selecting a song converts it in memory: the bytes stay in previewMidi_ for the
 * player, and a piano roll is drawn from the conversion. Both ways of writing files go through
 * RunConversion, which sets converting_; the handlers that would disturb a conversion test that
 * flag first. Drive and file form are read from Settings at each action, so a changed preference
 * counts from the next one.
 */
#include "convert_dialog.h"

#include <functional>
#include <memory>
#include <optional>

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "conversion/describe.h"
#include "conversion/native_platform.h"
#include "conversion/opened_disk.h"
#include "conversion_guard.h"
#include "destination_picker.h"
#include "disk_drop.h"
#include "disk_song_conversion.h"
#include "drive_location.h"
#include "list_song_list.h"
#include "message_box.h"
#include "piano_roll_view.h"
#include "settings.h"
#include "song_player.h"
#include "sound/piano_roll.h"
#include "status_dialog.h"
#include "telling.h"
#include "whole_disk_conversion.h"
#include "whole_text_tooltip.h"

namespace tembrix {
namespace {

// Encodes the path the way Qt names files on this system, which is what the conversion code gets
// in place of a QString.
std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// What the user must hear of one conversion: nothing when the song
// converted cleanly or the user cancelled it; what the file's form could
// not keep only warns.
Telling WhatToTell(const DiskSongConversion& converted) {
    if (!converted.problem.empty()) return {converted.problem};
    const ConversionReport& report = converted.report;
    // What the user stopped needs no word, damaged or not.
    if (report.cancelled) return {};
    // The icon has to be settled before the warnings are appended, since afterwards the text no
    // longer tells whether there was damage. No damage and two warnings give "a\nb" with
    // Exclamation; damage keeps Stop, with the warnings on the lines below it.
    Telling telling{DescribeDamage(report), MessageIcon::Stop};
    if (telling.text.empty() && !report.warnings.empty()) telling.icon = MessageIcon::Exclamation;
    for (const std::string& warning : report.warnings) telling.text += (telling.text.empty() ? "" : "\n") + warning;
    return telling;
}

// The form of the MIDI files the Preferences ask for.
MidiForm FileForm() {
    return {Settings.FormatZero, Settings.SongTitle};
}

std::string PlaybackProblem(const Error& error) {
    // The advice is added only when the error names no file; an unusable font with a path is
    // described as it is.
    if (error.kind == ErrorKind::SoundFontUnusable && error.path.empty())
        return Describe(error) + "; install one, or choose a Sound Font in Preferences";
    return Describe(error);
}

} // namespace

ConvertDialog::ConvertDialog(QWidget* owner, DiskPrompt prompt)
    : TemplateDialog("TEMBRIX_DIALOG", owner), player_(new SongPlayer(this)) {
    auto* songs = FindControlAs<QListWidget>(this, SongList);
    auto* destination = FindControlAs<QLineEdit>(this, DestinationField);
    auto* preview = FindControlAs<PianoRollView>(this, Preview);
    // Without these three controls nothing is connected and no disk is read. The other methods use
    // them unchecked.
    if (!songs || !destination || !preview) return;
    connect(songs, &QListWidget::itemDoubleClicked, this, &ConvertDialog::ConvertSelectedSong);
    connect(songs, &QListWidget::itemSelectionChanged, this, &ConvertDialog::ShowSelectedSong);
    connect(player_, &SongPlayer::Moved, preview, [preview](qint64 tick) { preview->ShowPosition(tick); });
    // Hanging on the player's signal and not on the Stop button, this also resets the preview and
    // buttons when playing ends without a click.
    connect(player_, &SongPlayer::Stopped, this, [this, preview] {
        preview->ShowPosition(std::nullopt);
        EnablePlayButtons();
    });
    if (auto* button = FindControlAs<QPushButton>(this, ChangeDiskButton))
        connect(button, &QPushButton::clicked, this, &ConvertDialog::ChangeDisk);
    if (auto* button = FindControlAs<QPushButton>(this, ConvertButton))
        connect(button, &QPushButton::clicked, this, &ConvertDialog::ConvertSelectedSong);
    if (auto* button = FindControlAs<QPushButton>(this, CancelButton))
        connect(button, &QPushButton::clicked, this, [this] { done(0); });
    if (auto* button = FindControlAs<QPushButton>(this, BrowseButton))
        connect(button, &QPushButton::clicked, this, &ConvertDialog::PickDestinationFile);
    if (auto* button = FindControlAs<QPushButton>(this, PlayButton))
        connect(button, &QPushButton::clicked, this, &ConvertDialog::PlaySelectedSong);
    if (auto* button = FindControlAs<QPushButton>(this, StopButton))
        connect(button, &QPushButton::clicked, this, &ConvertDialog::StopPlaying);
    if (auto* button = FindControlAs<QPushButton>(this, ConvertAllButton))
        connect(button, &QPushButton::clicked, this, &ConvertDialog::ConvertAllSongs);
    setAcceptDrops(true);
    ShowWholeTextAsToolTip(destination);

    // Asked before ChangeDisk reads the drive, so the user has time to insert the disk.
    if (prompt == DiskPrompt::Ask)
        ShowMessageBox(this, "Please insert disk to convert into floppy drive", "Convert MRC to MIDI",
                       MessageIcon::Exclamation);
    ChangeDisk();
    destination->setText(Settings.DefaultPath);
}

// Reads the drive afresh and replaces everything that belonged to the disk before: the playing
// song, the preview, the list and the buttons. It serves the constructor, the Change Disk button
// and a dropped disk alike.
void ConvertDialog::ChangeDisk() {
    StopPlaying();
    auto* songs = FindControlAs<QListWidget>(this, SongList);
    const QString location = ResolveDrivePath(Settings.DriveLetter);
    // Why it did not open goes unsaid: the list's own message says the disk is missing.
    const Expected<OpenedDisk> disk = location.isEmpty() ? Fail({ErrorKind::DiskUnreadable})
                                                         : OpenedDisk::Open(NativePlatform(), LocalPath(location));
    // A drive without a path, a disk that does not open and one whose songs cannot be listed all
    // end as a failed `listed`, and so as an empty list with one message.
    const Expected<DiskConversion> listed = disk ? disk->Songs() : Fail(disk.error());
    // The song of the disk before goes with the list, before a missing disk is told.
    previewMidi_.clear();
    FindControlAs<PianoRollView>(this, Preview)->ShowMessage({});
    EnablePlayButtons();
    {
        // The preview is of the song selected at the end, once.
        const QSignalBlocker quiet(songs);
        FillSongList(songs, listed ? listed->Songs() : std::vector<SongSlot>{});
        if (!listed) ShowMessageBox(this, QString::fromStdString(DescribeMissingDisk()), QString(), MessageIcon::Stop);

        const bool any = songs->count() > 0;
        FindControl(this, ConvertButton)->setEnabled(any);
        FindControl(this, ConvertAllButton)->setEnabled(any);
        if (any) songs->setCurrentRow(0);
    }
    // Called by hand because the blocker kept the list's selection signal from doing it. With an
    // empty list it blanks the preview.
    ShowSelectedSong();
}

void ConvertDialog::ConvertSelectedSong() {
    const QList<QListWidgetItem*> selected = FindControlAs<QListWidget>(this, SongList)->selectedItems();
    if (selected.isEmpty() || converting_) return;
    // The slot comes from the item, since rows and slots differ once a disk has free slots between
    // songs: with songs in slots 0, 3 and 7, the second one is in slot 3.
    const int slotIndex = selected.first()->data(SlotIndexRole).toInt();
    const QString destination = FindControlAs<QLineEdit>(this, DestinationField)->text();
    // Cut short, it would write a file under a name nobody typed.
    if (destination.size() > DestinationLimit) {
        ShowMessageBox(this,
                       QString("The destination is %1 characters long; it can have at most %2. Choose a shorter "
                               "name or folder.")
                           .arg(destination.size())
                           .arg(DestinationLimit),
                       windowTitle(), MessageIcon::Stop);
        return;
    }
    // RunConversion calls the lambda before it returns, which is why capturing locals by reference
    // works here and in ConvertAllSongs.
    RunConversion([&](StatusDialog& status, StopToken stop) {
        return WhatToTell(ConvertDiskSong(status, stop, LocalPath(ResolveDrivePath(Settings.DriveLetter)), slotIndex,
                                          {LocalPath(destination), DestinationPolicy::Replace, false, FileForm()}));
    });
}

void ConvertDialog::ConvertAllSongs() {
    if (converting_) return;
    const QString folder = PickDestinationFolder(this, FindControlAs<QLineEdit>(this, DestinationField)->text());
    // No folder chosen: nothing has been disabled or stopped yet, so returning is enough.
    if (folder.isEmpty()) return;
    RunConversion([&](StatusDialog& status, StopToken stop) {
        const WholeDiskOutcome outcome =
            ConvertWholeDisk(NativePlatform(), status, stop, LocalPath(ResolveDrivePath(Settings.DriveLetter)),
                             LocalPath(folder), FileForm());
        return TellWholeDisk(outcome, LocalPath(folder));
    });
}

// Frames a conversion: it stops playback, locks this dialog, shows the status dialog, runs
// `conversion`, undoes all that and only then tells the result.
void ConvertDialog::RunConversion(const std::function<Telling(StatusDialog&, StopToken)>& conversion) {
    StopPlaying();
    // Declared before the guard, which keeps a reference to it and may request a stop through it
    // until destroyed.
    StopSource stop;
    ConversionGuard guard(stop); // last to go: what waits for the conversion runs after the clean-up
    converting_ = true;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Comes before the status dialog is made, because disabling a widget also disables the
    // children it already has, and Cancel must stay usable.
    setEnabled(false);
    auto status = std::make_unique<StatusDialog>(this, stop);
    const Telling told = conversion(*status, stop);
    // Enabled again before the status dialog goes, so that the window left in front takes input.
    setEnabled(true);
    status.reset();
    QApplication::restoreOverrideCursor();

    // Cleared before the message, so that the dialog is back to normal while the box is open.
    converting_ = false;
    // With work waiting, the result goes untold: the guard lives until this function returns, so
    // an open box would hold that work up.
    if (!told.text.empty() && !ConversionGuard::WorkWaiting())
        ShowMessageBox(this, QString::fromStdString(Sentence(told.text)), windowTitle(), told.icon);
}

void ConvertDialog::ShowSelectedSong() {
    if (converting_) return;
    StopPlaying();
    auto* preview = FindControlAs<PianoRollView>(this, Preview);
    const QList<QListWidgetItem*> selected = FindControlAs<QListWidget>(this, SongList)->selectedItems();
    // Emptied before anything can fail, so each early return below leaves Play disabled and no
    // earlier song behind it.
    previewMidi_.clear();
    if (selected.isEmpty()) {
        preview->ShowMessage({});
        EnablePlayButtons();
        return;
    }
    // In memory, as the Convert button would write it; nothing stops it.
    NoProgress silent;
    const std::string disk = LocalPath(ResolveDrivePath(Settings.DriveLetter));
    const int slotIndex = selected.first()->data(SlotIndexRole).toInt();
    const MidiForm form = FileForm();
    DiskSongConversion converted = ConvertDiskSong(silent, {}, disk, slotIndex, Destination::Memory(form));
    if (!converted.problem.empty()) {
        preview->ShowMessage(QString::fromStdString(Sentence(converted.problem)));
        EnablePlayButtons();
        return;
    }
    // The player gets the form the Preferences ask for, even where the roll below is drawn from a
    // second conversion.
    previewMidi_ = std::move(converted.report.midi);
    if (!form.formatZero) {
        preview->ShowRoll(BuildPianoRoll(previewMidi_, converted.report.damage));
    } else {
        // One track holds everything in format 0: the same events drawn from
        // format 1 keep the tracks apart in their colours, and place the damage.
        const DiskSongConversion tracks =
            ConvertDiskSong(silent, {}, disk, slotIndex, Destination::Memory({false, form.songTitle}));
        preview->ShowRoll(BuildPianoRoll(tracks.report.midi, tracks.report.damage));
    }
    EnablePlayButtons();
}

void ConvertDialog::PlaySelectedSong() {
    if (previewMidi_.empty() || converting_) return;
    const Expected<void> playing = player_->Play(previewMidi_, LocalPath(Settings.SoundFont));
    // Updated before a failure is told, so the buttons already match the player while the box is
    // open.
    EnablePlayButtons();
    if (!playing)
        ShowMessageBox(this, QString::fromStdString(Sentence(PlaybackProblem(playing.error()))), windowTitle(),
                       MessageIcon::Stop);
}

void ConvertDialog::StopPlaying() {
    player_->Stop();
}

// Play needs bytes and a silent player, Stop only a playing one, so the two are not enabled
// together. To be called after each change to previewMidi_ or to the player's state.
void ConvertDialog::EnablePlayButtons() {
    FindControl(this, PlayButton)->setEnabled(!previewMidi_.empty() && !player_->Playing());
    FindControl(this, StopButton)->setEnabled(player_->Playing());
}

// QDialog's accept and reject both end in done, so stopping the player here covers them as well as
// the Cancel button.
void ConvertDialog::done(int result) {
    StopPlaying();
    TemplateDialog::done(result);
}

void ConvertDialog::closeEvent(QCloseEvent* event) {
    // A conversion in progress is stopped with the status dialog's Cancel.
    if (converting_) {
        // An ignored close event leaves the dialog open.
        event->ignore();
        return;
    }
    TemplateDialog::closeEvent(event);
}

void ConvertDialog::dragEnterEvent(QDragEnterEvent* event) {
    // Qt sends no drop to a widget that has not accepted the drag, so anything but a disk is
    // turned away here.
    if (!converting_ && DroppedDisk(event->mimeData())) event->acceptProposedAction();
}

void ConvertDialog::dropEvent(QDropEvent* event) {
    // Tested again, as the drag was accepted earlier and a conversion may have begun since.
    if (!converting_) TakeDroppedDisk(event, this, [this] { ChangeDisk(); });
}

void ConvertDialog::PickDestinationFile() {
    AskIntoField(this, FindControlAs<QLineEdit>(this, DestinationField), PickDestination);
}

void RunConvertDialog(QWidget* owner, DiskPrompt prompt) {
    // The constructor already prompts, reads the disk and previews its first song, so its messages
    // come before exec starts.
    ConvertDialog dialog(owner, prompt);
    dialog.exec();
}

} // namespace tembrix
