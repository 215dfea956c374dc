/*
 * Sets the tooltip once directly, as textChanged reports only later changes.
 */
#include "whole_text_tooltip.h"

#include <QLineEdit>

namespace tembrix {

void ShowWholeTextAsToolTip(QLineEdit* field) {
    field->setToolTip(field->text());
    QObject::connect(field, &QLineEdit::textChanged, field, &QWidget::setToolTip);
}

} // namespace tembrix
