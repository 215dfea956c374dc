/*
 * Turns a failed save into one exclamation message box; a successful save shows nothing.
 */
#include "unsaved_settings.h"

#include <string>
#include <system_error>

#include <QString>

#include "message_box.h"

namespace tembrix {

void TellIfNotSaved(QWidget* owner, const Expected<void>& saved) {
    if (saved) return;
    const Error& error = saved.error();
    const std::string reason =
        error.systemError != 0 ? std::generic_category().message(error.systemError) : error.detail;
    // Both texts go in through one arg call, so a "%2" inside the path is not replaced by the
    // reason.
    ShowMessageBox(owner,
                   QStringLiteral("Cannot save the settings to %1: %2")
                       .arg(QString::fromStdString(error.path), QString::fromStdString(reason)),
                   QString(), MessageIcon::Exclamation);
}

} // namespace tembrix
