#include "destination_picker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "file_question.h"

namespace tembrix {
namespace {

QString AskInDialog(QWidget* owner, const QString& current) {
    return QFileDialog::getSaveFileName(owner, QObject::tr("Destination Filename"), DestinationDialogStart(current),
                                        QObject::tr("MIDI files (*.mid *.midi);;All files (*)"));
}

FileQuestion& Question() {
    static FileQuestion question(AskInDialog);
    return question;
}

DestinationPicker& FolderPicker() {
    static DestinationPicker picker;
    return picker;
}

} // namespace

QString DestinationDialogStart(const QString& current) {
    return current.isEmpty() ? QDir::currentPath() : QFileInfo(current).absoluteFilePath();
}

QString PickDestination(QWidget* owner, const QString& current) {
    return Question().Ask(owner, current);
}

DestinationPicker SetDestinationPicker(DestinationPicker picker) {
    return Question().SetStandIn(std::move(picker));
}

QString PickDestinationFolder(QWidget* owner, const QString& current) {
    if (FolderPicker()) return FolderPicker()(owner, current);
    // An empty `current` is handled apart, as absolutePath() of the working folder would be its
    // parent. With /w as the working folder, "out/a.mid" starts the dialog in /w/out.
    const QString start =
        current.isEmpty() ? QDir::currentPath() : QFileInfo(DestinationDialogStart(current)).absolutePath();
    return QFileDialog::getExistingDirectory(owner, QObject::tr("Convert All Into"), start);
}

DestinationPicker SetDestinationFolderPicker(DestinationPicker picker) {
    return std::exchange(FolderPicker(), std::move(picker));
}

} // namespace tembrix
