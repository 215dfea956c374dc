#pragma once

#include "file_question.h"

namespace tembrix {

// Which SoundFont file to play with, asked from the one in the field, or
// from the folder of the system's sound fonts when the field is empty.
QString PickSoundFont(QWidget* owner, const QString& current);

// The question itself, for tests to answer.
FileQuestion& SoundFontQuestion();

} // namespace tembrix
