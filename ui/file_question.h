#pragma once

#include <functional>

#include <QString>

class QLineEdit;
class QWidget;

namespace tembrix {

// A question the user answers in a file dialog: the path chosen, starting
// from `current`; empty when the user cancels. Tests put a stand-in in the
// dialog's place, one question at a time.
class FileQuestion {
public:
    using Answer = std::function<QString(QWidget* owner, const QString& current)>;

    explicit FileQuestion(Answer dialog) : dialog_(std::move(dialog)) {}

    QString Ask(QWidget* owner, const QString& current) const;
    // As Ask, with `dialog` in this question's own dialog's place.
    QString Ask(QWidget* owner, const QString& current, const Answer& dialog) const;

    // Answers every Ask instead of the dialog; an empty stand-in puts the
    // dialog back. Returns the stand-in it replaces.
    Answer SetStandIn(Answer standIn);

private:
    Answer dialog_;
    Answer standIn_;
};

// Asks `ask` from the text of `field` and puts the answer there; a cancelled
// question leaves the field as it was.
void AskIntoField(QWidget* owner, QLineEdit* field, const FileQuestion::Answer& ask);

} // namespace tembrix
