#pragma once

#include <QColor>

class QWidget;

namespace tembrix {

// The light grey of every dialog's surface, static texts and buttons.
inline const QColor DialogGrey{192, 192, 192};

// The text of disabled controls: Windows' grey text, which stands clear of
// the light grey where the toolkit's own disabled text all but vanishes.
inline const QColor DisabledTextGrey{128, 128, 128};

// Paints `dialog`, its static texts and its buttons light grey, and their
// text in DisabledTextGrey while disabled. Edit fields and list boxes draw
// with the Base role, which is left alone, so they keep the platform's white.
void ApplyDialogColouring(QWidget* dialog);

} // namespace tembrix
