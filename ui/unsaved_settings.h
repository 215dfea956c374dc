#pragma once

#include "engine/expected.h"

class QWidget;

namespace tembrix {

// When `saved` failed: tells the user, in a message box owned by `owner`,
// which file could not be written and why. The new values are in use all the
// same until the program ends.
void TellIfNotSaved(QWidget* owner, const Expected<void>& saved);

} // namespace tembrix
