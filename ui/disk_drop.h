#pragma once

#include <functional>
#include <optional>

#include <QString>

class QDropEvent;
class QMimeData;
class QWidget;

namespace tembrix {

// The folder, disk image or device at `path` as a disk to give the current
// drive: its absolute path, when it exists. Nothing otherwise, and nothing
// while no drive letter is set, as there would be no drive to give it to.
std::optional<QString> GivenDisk(const QString& path);

// The disk a drag carries: GivenDisk of its first URL, when that is a local file.
std::optional<QString> DroppedDisk(const QMimeData* data);

// Makes `disk` (from GivenDisk) the current drive's disk and stores it, when
// it opens as a disk; then, from the event loop, tells the user in a box
// owned by `owner` when the profile file could not be written (the disk is
// in use all the same) and runs `next`. A file that is no disk changes
// nothing: the user is told why, and `next` does not run.
void TakeDisk(const QString& disk, QWidget* owner, std::function<void()> next);

// TakeDisk of the disk that `event` drops, if any, once the drop is over.
// Nothing happens to a drop without a disk.
void TakeDroppedDisk(QDropEvent* event, QWidget* owner, std::function<void()> next);

} // namespace tembrix
