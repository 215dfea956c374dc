#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace tembrix {

// The program's message boxes all have one OK button and wait until it is
// pressed; they differ only in text, caption and icon.
enum class MessageIcon { Information, Exclamation, Stop };

struct MessageBoxRequest {
    QWidget* owner = nullptr;
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::Exclamation;
};

// Shows a modal message box owned by `owner` and returns when it is closed.
void ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon);

// Answers every message box instead of showing it, for tests; an empty
// handler puts the real box back. Returns the handler it replaces.
using MessageBoxHandler = std::function<void(const MessageBoxRequest&)>;
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// Installs a handler for the life of one scope.
class ScopedMessageBoxHandler {
public:
    explicit ScopedMessageBoxHandler(MessageBoxHandler handler) : previous_(SetMessageBoxHandler(std::move(handler))) {}
    ~ScopedMessageBoxHandler() { SetMessageBoxHandler(std::move(previous_)); }
    ScopedMessageBoxHandler(const ScopedMessageBoxHandler&) = delete;
    ScopedMessageBoxHandler& operator=(const ScopedMessageBoxHandler&) = delete;

private:
    MessageBoxHandler previous_;
};

} // namespace tembrix
