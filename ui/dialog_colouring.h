#pragma once

#include <QColor>

class QWidget;

namespace tembrix {

// The light grey of every dialog's surface, static texts and buttons.
inline const QColor DialogGrey{192, 192, 192};

// Paints `dialog`, its static texts and its buttons light grey. Edit fields
// and list boxes draw with the Base role, which is left alone, so they keep
// the platform's white.
void ApplyDialogColouring(QWidget* dialog);

} // namespace tembrix
