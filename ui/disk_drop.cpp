/*
 * Turns a path or a drag's first URL into the current drive's disk. DroppedDisk and direct callers
 * share GivenDisk's checks, and TakeDisk then opens the disk before changing the drive's setting.
 * Message boxes and the follow-up step are queued on the owner, so they run after TakeDisk has
 * returned.
 */
#include "disk_drop.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "conversion/describe.h"
#include "conversion/native_platform.h"
#include "conversion/opened_disk.h"
#include "drive_location.h"
#include "message_box.h"
#include "settings.h"
#include "telling.h"
#include "unsaved_settings.h"

namespace tembrix {

std::optional<QString> GivenDisk(const QString& path) {
    if (path.isEmpty() || Settings.DriveLetter.isEmpty() || !QFileInfo::exists(path)) return std::nullopt;
    return QFileInfo(path).absoluteFilePath();
}

std::optional<QString> DroppedDisk(const QMimeData* data) {
    if (!data || !data->hasUrls()) return std::nullopt;
    // With an empty list this is a default QUrl, which is not a local file, so the next line
    // covers that case too.
    const QUrl url = data->urls().value(0);
    if (!url.isLocalFile()) return std::nullopt;
    return GivenDisk(url.toLocalFile());
}

void TakeDisk(const QString& disk, QWidget* owner, std::function<void()> next) {
    // Not inside a drop: its source waits for it to end, and what follows
    // may show message boxes.
    const auto later = [owner](std::function<void()> work) {
        // The owner is the context object, so work still queued when it is destroyed never runs.
        QMetaObject::invokeMethod(owner, std::move(work), Qt::QueuedConnection);
    };
    const Expected<OpenedDisk> opened = OpenedDisk::Open(NativePlatform(), QFile::encodeName(disk).toStdString());
    if (!opened) {
        const QString why = QString::fromStdString(Sentence(Describe(opened.error())));
        later([owner, why] { ShowMessageBox(owner, why, owner->windowTitle(), MessageIcon::Stop); });
        return;
    }
    // Reached only by a disk that opened; a failed one leaves the drive's earlier location in
    // place.
    SetDriveLocation(Settings.DriveLetter, disk);
    const Expected<void> saved = SaveDriveLocation(Settings.DriveLetter);
    later([owner, saved, next = std::move(next)] {
        TellIfNotSaved(owner, saved);
        next();
    });
}

void TakeDroppedDisk(QDropEvent* event, QWidget* owner, std::function<void()> next) {
    const std::optional<QString> disk = DroppedDisk(event->mimeData());
    if (!disk) return;
    event->acceptProposedAction();
    TakeDisk(*disk, owner, std::move(next));
}

} // namespace tembrix
