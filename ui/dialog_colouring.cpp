#include "dialog_colouring.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace tembrix {

void ApplyDialogColouring(QWidget* dialog) {
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, DialogGrey);
    palette.setColor(QPalette::Button, DialogGrey);
    for (const QPalette::ColorRole text : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, text, DisabledTextGrey);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
    // Static texts fill their own rectangle, as the old statics did.
    for (QLabel* label : dialog->findChildren<QLabel*>()) label->setAutoFillBackground(true);
}

} // namespace tembrix
