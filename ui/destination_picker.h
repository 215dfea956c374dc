#pragma once

#include <QString>

#include "file_question.h"

namespace tembrix {

// Asks the user where to save the MIDI file, starting in the folder of
// `current` with its name filled in. Empty when the user cancels.
QString PickDestination(QWidget* owner, const QString& current);

// Where the save dialog starts for `current`: its absolute path, taken
// from the working folder as the conversion would take it.
QString DestinationDialogStart(const QString& current);

// Answers every PickDestination instead of asking, for tests; an empty
// picker puts the real dialog back. Returns the picker it replaces.
using DestinationPicker = FileQuestion::Answer;
DestinationPicker SetDestinationPicker(DestinationPicker picker);

// Asks the user for the folder a whole disk's songs go to, starting in the
// folder of the destination file `current`. Empty when the user cancels.
QString PickDestinationFolder(QWidget* owner, const QString& current);

// Answers every PickDestinationFolder instead of asking, for tests, as
// SetDestinationPicker does for files.
DestinationPicker SetDestinationFolderPicker(DestinationPicker picker);

} // namespace tembrix
