/*
 * Shows the progress of a conversion and lets the user cancel it. Text set here is painted only
 * when Qt handles events, so each change hurries the pump, and a later PumpPendingMessage from the
 * engine runs Qt. The same run delivers a click on Cancel.
 */
#include "status_dialog.h"

#include <QLabel>
#include <QPushButton>

namespace tembrix {

StatusDialog::StatusDialog(QWidget* owner) : TemplateDialog("TEMBRIX_STATUS_DIALOG", owner) {
    setCursor(Qt::WaitCursor);
    // Plain text, so that a name holding something like "<b>" shows as written.
    for (int id = FirstLine; id <= LastLine; ++id)
        if (auto* line = FindControlAs<QLabel>(this, id)) line->setTextFormat(Qt::PlainText);
    if (auto* song = FindControlAs<QLabel>(this, SongLine)) {
        song->setTextFormat(Qt::PlainText);
        song->setWordWrap(false); // a name too long for the line is cut, not half shown on a second
    }
    if (auto* cancel = FindControlAs<QPushButton>(this, CancelButton))
        connect(cancel, &QPushButton::clicked, this, [] { AbortRequested = 1; });
    show();
}

void StatusDialog::SetStatusLine(int controlId, std::string_view text) {
    if (controlId < FirstLine || controlId > LastLine) return;
    if (auto* line = FindControlAs<QLabel>(this, controlId))
        line->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    pump_.Hurry();
}

void StatusDialog::ShowSong(int number, int count, const QString& name) {
    for (int id = FirstLine; id <= LastLine; ++id)
        if (auto* line = FindControlAs<QLabel>(this, id)) line->clear();
    // All three arguments go into one arg() call, so a song named "%2" is not itself filled in.
    if (auto* song = FindControlAs<QLabel>(this, SongLine))
        song->setText(QStringLiteral("Song %1 of %2: %3").arg(QString::number(number), QString::number(count), name));
    pump_.Hurry();
}

} // namespace tembrix
