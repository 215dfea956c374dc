#include "disk_drop.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "drive_location.h"
#include "settings.h"

namespace tembrix {

std::optional<QString> DroppedDisk(const QMimeData* data)
{
    if (!data || !data->hasUrls() || Settings.DriveLetter.isEmpty())
        return std::nullopt;
    const QUrl url = data->urls().value(0);
    if (!url.isLocalFile() || !QFileInfo::exists(url.toLocalFile()))
        return std::nullopt;
    return QFileInfo(url.toLocalFile()).absoluteFilePath();
}

bool UseDroppedDisk(const QString& location) { return StoreDriveLocation(Settings.DriveLetter, location); }

} // namespace tembrix
