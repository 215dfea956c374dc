#include "disk_location_picker.h"

#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

#include "file_question.h"

namespace tembrix {
namespace {

QString AskInDialogs(QWidget* owner, const QString& current, const QWidget* anchor) {
    // No standard dialog picks a folder and a file alike, so ask which first.
    QMenu menu(owner);
    QAction* folder = menu.addAction(QObject::tr("&Folder..."));
    QAction* image = menu.addAction(QObject::tr("Disk &Image or Device..."));
    // Under the button that asks, else under its dialog.
    if (!anchor) anchor = owner;
    const QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos();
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
    static FileQuestion question(
        [](QWidget* owner, const QString& current) { return AskInDialogs(owner, current, nullptr); });
    return question;
}

} // namespace

QString PickDiskLocation(QWidget* owner, const QString& current, const QWidget* anchor) {
    return Question().Ask(owner, current,
                          [anchor](QWidget* asker, const QString& from) { return AskInDialogs(asker, from, anchor); });
}

DiskLocationPicker SetDiskLocationPicker(DiskLocationPicker picker) {
    return Question().SetStandIn(std::move(picker));
}

} // namespace tembrix
