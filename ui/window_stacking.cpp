/*
 * Raises a window and its visible owned windows recursively, through one replaceable function.
 */
#include "window_stacking.h"

#include <QWidget>

namespace tembrix {
namespace {

WindowRaiser& Raiser() {
    static WindowRaiser raiser;
    return raiser;
}

} // namespace

void RaiseWithOwnedWindows(QWidget* window) {
    if (Raiser())
        Raiser()(window);
    else
        window->raise();
    // findChildren searches every depth, so the last test keeps only directly owned windows and
    // leaves deeper ones to the recursion.
    for (QWidget* owned : window->findChildren<QWidget*>())
        if (owned->isWindow() && owned->isVisible() && owned->parentWidget()->window() == window)
            RaiseWithOwnedWindows(owned);
}

WindowRaiser SetWindowRaiser(WindowRaiser raiser) {
    return std::exchange(Raiser(), std::move(raiser));
}

} // namespace tembrix
