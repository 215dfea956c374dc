#pragma once

#include <functional>

class QWidget;

namespace tembrix {

// Raises `window`, then every visible window it owns, each before the ones it
// owns in turn. Some window managers do not keep dialogs above their owners:
// raising the owner alone would hide the open dialog behind the window it
// blocks, leaving the user a window that takes no input.
void RaiseWithOwnedWindows(QWidget* window);

// Does every raise instead of the toolkit, for tests, which can see no
// stacking order on the offscreen platform; an empty raiser puts the
// toolkit's back. Returns the raiser it replaces.
using WindowRaiser = std::function<void(QWidget* window)>;
WindowRaiser SetWindowRaiser(WindowRaiser raiser);

} // namespace tembrix
