/*
 * Makes a dragged folder or image the current drive's disk. DroppedDisk only judges the drag and
 * changes nothing; TakeDroppedDisk relies on it, updates the settings at once and queues the rest.
 */
#include "disk_drop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "drive_location.h"
#include "settings.h"
#include "unsaved_settings.h"

namespace tembrix {

std::optional<QString> DroppedDisk(const QMimeData* data) {
    if (!data || !data->hasUrls() || Settings.DriveLetter.isEmpty()) return std::nullopt;
    // value(0) gives an empty URL for an empty list, which the local file test then refuses.
    const QUrl url = data->urls().value(0);
    if (!url.isLocalFile() || !QFileInfo::exists(url.toLocalFile())) return std::nullopt;
    return QFileInfo(url.toLocalFile()).absoluteFilePath();
}

void TakeDroppedDisk(QDropEvent* event, QWidget* owner, std::function<void()> next) {
    const std::optional<QString> disk = DroppedDisk(event->mimeData());
    if (!disk) return;
    // The location is set before saving, as SaveDriveLocation is handed only the letter.
    SetDriveLocation(Settings.DriveLetter, *disk);
    const Expected<void> saved = SaveDriveLocation(Settings.DriveLetter);
    event->acceptProposedAction();
    // Not inside the drop: its source waits for it to end, and what follows
    // may show message boxes.
    QMetaObject::invokeMethod(
        owner,
        [owner, saved, next = std::move(next)] {
            // `owner` is also the call's context object, so Qt drops the call if `owner` is
            // destroyed first.
            TellIfNotSaved(owner, saved);
            next();
        },
        Qt::QueuedConnection);
}

} // namespace tembrix
