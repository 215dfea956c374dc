#pragma once

#include <functional>
#include <optional>

#include <QString>

class QDropEvent;
class QMimeData;
class QWidget;

namespace tembrix {

// The folder, disk image or device a drag carries: its first URL, when that
// is a local file that exists. Nothing otherwise, and nothing while no drive
// letter is set, as there would be no drive to give the disk to.
std::optional<QString> DroppedDisk(const QMimeData* data);

// Takes the disk that `event` drops, if any, as the current drive's disk and
// stores it. Once the drop is over, tells the user in a box owned by `owner`
// when the profile file could not be written (the disk is in use all the
// same) and runs `next`. Nothing happens to a drop without a disk.
void TakeDroppedDisk(QDropEvent* event, QWidget* owner, std::function<void()> next);

} // namespace tembrix
