#pragma once

#include <QString>

#include "file_question.h"

namespace tembrix {

// Asks the user for a folder, a disk image or a device, starting from
// `current`, in a menu under `anchor` (the button that asks; else under
// `owner`). Empty when the user cancels.
QString PickDiskLocation(QWidget* owner, const QString& current, const QWidget* anchor = nullptr);

// Answers every PickDiskLocation instead of asking, for tests; an empty
// picker puts the real dialogs back. Returns the picker it replaces.
using DiskLocationPicker = FileQuestion::Answer;
DiskLocationPicker SetDiskLocationPicker(DiskLocationPicker picker);

} // namespace tembrix
