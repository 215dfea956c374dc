#include "preferences_dialog.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "conversion/native_platform.h"
#include "disk_location_picker.h"
#include "drive_location.h"
#include "settings.h"
#include "sound/sound_font.h"
#include "sound_font_question.h"
#include "unsaved_settings.h"
#include "whole_text_tooltip.h"

namespace tembrix {
namespace {

// Turns typed letters into capitals, as the drive field always did.
class UppercaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Always acceptable: it changes the case of the input and never refuses it.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

PreferencesDialog::PreferencesDialog(QWidget* owner) : TemplateDialog("DEFAULTS_DIALOG", owner) {
    auto* drive = FindControlAs<QLineEdit>(this, DriveField);
    auto* path = FindControlAs<QLineEdit>(this, PathField);
    auto* location = FindControlAs<QLineEdit>(this, LocationField);
    auto* formatZero = FindControlAs<QCheckBox>(this, FormatZeroBox);
    auto* songTitle = FindControlAs<QCheckBox>(this, SongTitleBox);
    if (!drive || !path || !location || !formatZero || !songTitle) return;

    drive->setText(Settings.DriveLetter);
    path->setText(Settings.DefaultPath);
    drive->setMaxLength(DriveKey.limit);
    path->setMaxLength(PathKey.limit);
    drive->setValidator(new UppercaseValidator(drive));
    formatZero->setChecked(Settings.FormatZero);
    songTitle->setChecked(Settings.SongTitle);
    drive->setFocus();
    drive->selectAll();

    ShowWholeTextAsToolTip(location);
    shownLetter_ = drive->text();
    location->setText(ResolveDrivePath(shownLetter_));
    connect(drive, &QLineEdit::textChanged, this, &PreferencesDialog::ShowLocationFor);

    if (auto* browse = FindControlAs<QPushButton>(this, BrowseButton))
        connect(browse, &QPushButton::clicked, this, &PreferencesDialog::Browse);

    if (auto* soundFont = FindControlAs<QLineEdit>(this, SoundFontField)) {
        soundFont->setText(Settings.SoundFont);
        // An empty field plays with what the system has: say which that is.
        const Expected<std::string> systemFont = FindSoundFont(NativePlatform(), {});
        soundFont->setPlaceholderText(systemFont ? QFile::decodeName(systemFont->c_str()) : tr("none installed"));
        ShowWholeTextAsToolTip(soundFont);
    }
    if (auto* browse = FindControlAs<QPushButton>(this, SoundFontBrowseButton))
        connect(browse, &QPushButton::clicked, this, &PreferencesDialog::BrowseSoundFont);
    if (auto* ok = FindControlAs<QPushButton>(this, OkButton))
        connect(ok, &QPushButton::clicked, this, &PreferencesDialog::Save);
    if (auto* cancel = FindControlAs<QPushButton>(this, CancelButton))
        connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
}

void PreferencesDialog::ShowLocationFor(const QString& letter) {
    auto* location = FindControlAs<QLineEdit>(this, LocationField);
    // Must come before shownLetter_ changes, or the text would be filed under the wrong letter. If
    // "/disks/one" is typed for A and the field then goes from A to empty to A, the first change
    // stores it under A and the second finds it again.
    typedLocations_.insert(shownLetter_, location->text());
    shownLetter_ = letter;
    // Tests for the entry and not for its text, so a location the user has cleared comes back
    // empty instead of being resolved again.
    location->setText(typedLocations_.contains(letter) ? typedLocations_.value(letter) : ResolveDrivePath(letter));
}

void PreferencesDialog::Browse() {
    const QWidget* button = FindControl(this, BrowseButton);
    AskIntoField(this, FindControlAs<QLineEdit>(this, LocationField),
                 [button](QWidget* owner, const QString& current) { return PickDiskLocation(owner, current, button); });
}

void PreferencesDialog::BrowseSoundFont() {
    AskIntoField(this, FindControlAs<QLineEdit>(this, SoundFontField), PickSoundFont);
}

void PreferencesDialog::Save() {
    // Memory first, then the file; a failed write leaves the new values in use.
    Settings.DriveLetter = FindControlAs<QLineEdit>(this, DriveField)->text().left(DriveKey.limit);
    Settings.DefaultPath = FindControlAs<QLineEdit>(this, PathField)->text().left(PathKey.limit);
    Settings.FormatZero = FindControlAs<QCheckBox>(this, FormatZeroBox)->isChecked();
    Settings.SongTitle = FindControlAs<QCheckBox>(this, SongTitleBox)->isChecked();
    // Only the letter now in the field gets its location stored; those typed for other letters go
    // away with the dialog.
    SetDriveLocation(Settings.DriveLetter, FindControlAs<QLineEdit>(this, LocationField)->text());
    Settings.SoundFont = FindControlAs<QLineEdit>(this, SoundFontField)->text();
    TellIfNotSaved(this, SaveSettings());
    // The same result as Cancel, so a caller cannot tell the two apart by it.
    done(0);
}

} // namespace tembrix
