/*
 * Shows a modal box, or passes the request to an installed handler instead, which then stands for
 * the user's answer.
 */
#include "message_box.h"

#include <QMessageBox>

namespace tembrix {
namespace {

MessageBoxHandler& Handler() {
    // Created on first use and shared by all callers; empty means that real boxes are shown.
    static MessageBoxHandler handler;
    return handler;
}

QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Stop: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon) {
    if (Handler()) {
        Handler()(MessageBoxRequest{owner, text, caption, icon});
        return;
    }
    QMessageBox box(ToQt(icon), caption, text, QMessageBox::Ok, owner);
    box.exec();
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    // Handing back the old handler lets nested scopes restore each other in turn.
    return std::exchange(Handler(), std::move(handler));
}

} // namespace tembrix
