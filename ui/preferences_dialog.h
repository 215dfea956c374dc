#pragma once

#include <QHash>
#include <QString>

#include "template_dialog.h"

namespace tembrix {

// The Preferences dialog: the drive letter, the default destination path,
// where the letter's disk is, the form of the MIDI files and the sound font
// to play with. Ok stores them all; Cancel and Close store nothing and leave
// `Settings` as it was.
class PreferencesDialog : public TemplateDialog {
    Q_OBJECT

public:
    enum Control : int {
        DriveField = 100,
        PathField = 101,
        OkButton = 102,
        CancelButton = 103,
        LocationField = 104,
        BrowseButton = 105,
        FormatZeroBox = 106,
        SongTitleBox = 107,
        SoundFontField = 108,
        SoundFontBrowseButton = 109,
    };

    explicit PreferencesDialog(QWidget* owner);

private:
    void ShowLocationFor(const QString& letter);
    void Browse();
    void BrowseSoundFont();
    void Save();

    // Locations typed for other letters while the dialog is open, so that
    // retyping a letter brings back what was typed for it.
    QHash<QString, QString> typedLocations_;
    QString shownLetter_;
};

} // namespace tembrix
