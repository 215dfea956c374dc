#include "file_question.h"

#include <utility>

#include <QLineEdit>

namespace tembrix {

QString FileQuestion::Ask(QWidget* owner, const QString& current) const {
    return Ask(owner, current, dialog_);
}

QString FileQuestion::Ask(QWidget* owner, const QString& current, const Answer& dialog) const {
    return standIn_ ? standIn_(owner, current) : dialog(owner, current);
}

FileQuestion::Answer FileQuestion::SetStandIn(Answer standIn) {
    // Handing back the old one lets a caller restore it later.
    return std::exchange(standIn_, std::move(standIn));
}

void AskIntoField(QWidget* owner, QLineEdit* field, const FileQuestion::Answer& ask) {
    const QString picked = ask(owner, field->text());
    if (!picked.isEmpty()) field->setText(picked);
}

} // namespace tembrix
