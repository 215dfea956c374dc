/*
 * Asks for a SoundFont file through one shared, replaceable question, which by default opens Qt's
 * file dialog.
 */
#include "sound_font_question.h"

#include <QFileDialog>

namespace tembrix {
namespace {

// Where Debian's sound font packages put theirs.
const char* const SystemSoundFonts = "/usr/share/sounds/sf2";

// Returns an empty string when the user cancels, as getOpenFileName does.
QString AskInDialog(QWidget* owner, const QString& current) {
    return QFileDialog::getOpenFileName(owner, QObject::tr("Sound Font"),
                                        current.isEmpty() ? SystemSoundFonts : current,
                                        QObject::tr("SoundFont files (*.sf2 *.sf3);;All files (*)"));
}

} // namespace

FileQuestion& SoundFontQuestion() {
    // Built on the first call and shared from then on, so an answer set through this reference
    // also reaches PickSoundFont.
    static FileQuestion question(AskInDialog);
    return question;
}

QString PickSoundFont(QWidget* owner, const QString& current) {
    return SoundFontQuestion().Ask(owner, current);
}

} // namespace tembrix
