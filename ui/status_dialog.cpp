#include "status_dialog.h"

#include <QLabel>
#include <QPushButton>

namespace tembrix {

StatusDialog::StatusDialog(QWidget* owner, StopSource& cancel) : TemplateDialog("TEMBRIX_STATUS_DIALOG", owner) {
    setCursor(Qt::WaitCursor);
    for (int id = FirstLine; id <= LastLine; ++id)
        if (auto* line = FindControlAs<QLabel>(this, id)) line->setTextFormat(Qt::PlainText);
    if (auto* song = FindControlAs<QLabel>(this, SongLine)) {
        song->setTextFormat(Qt::PlainText);
        song->setWordWrap(false); // a name too long for the line is cut, not half shown on a second
    }
    if (auto* button = FindControlAs<QPushButton>(this, CancelButton))
        connect(button, &QPushButton::clicked, this, [&cancel] { cancel.RequestStop(); });
    show();
}

void StatusDialog::TrackStarted(int track) {
    const int id = FirstLine + track;
    if (id < FirstLine || id > LastLine) return;
    // The line feed after a track's name is how its line always read: it shows as nothing.
    if (auto* line = FindControlAs<QLabel>(this, id))
        line->setText(track == 0 ? QStringLiteral("Setup") : QStringLiteral("Track %1\n").arg(track));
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
