#include "disk_location_picker.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

#include "file_question.h"

namespace tembrix {
namespace {

QString AskInDialogs(QWidget* owner, const QString& current) {
    // No standard dialog picks a folder and a file alike, so ask which first.
    QMenu menu(owner);
    QAction* folder = menu.addAction(QObject::tr("&Folder..."));
    QAction* image = menu.addAction(QObject::tr("Disk &Image or Device..."));
    const QPoint at = owner ? owner->mapToGlobal(QPoint(0, owner->height())) : QCursor::pos();
    QAction* chosen = menu.exec(at);

    const QFileInfo info(current);
    const QString start = current.isEmpty() ? QString() : (info.isDir() ? current : info.absolutePath());
    if (chosen == folder) return QFileDialog::getExistingDirectory(owner, QObject::tr("Disk Folder"), start);
    if (chosen == image)
        // The form is told from the content; the names only help people find the files.
        return QFileDialog::getOpenFileName(
            owner, QObject::tr("Disk Image or Device"), start,
            QObject::tr("Disk images (*.img *.ima *.dsk *.raw *.hfe *.imd *.td0 *.gz *.zip);;All files (*)"));
    return {};
}

FileQuestion& Question() {
    static FileQuestion question(AskInDialogs);
    return question;
}

} // namespace

QString PickDiskLocation(QWidget* owner, const QString& current) {
    return Question().Ask(owner, current);
}

DiskLocationPicker SetDiskLocationPicker(DiskLocationPicker picker) {
    return Question().SetStandIn(std::move(picker));
}

} // namespace tembrix
