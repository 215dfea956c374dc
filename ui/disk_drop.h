#pragma once

#include <optional>

#include <QString>

class QMimeData;

namespace tembrix {

// The folder, disk image or device a drag carries: its first URL, when that
// is a local file that exists. Nothing otherwise, and nothing while no drive
// letter is set, as there would be no drive to give the disk to.
std::optional<QString> DroppedDisk(const QMimeData* data);

// Makes `location` the disk of the current drive; false when it could not
// be stored.
bool UseDroppedDisk(const QString& location);

} // namespace tembrix
