#include "program_name.h"

#include <QCoreApplication>

namespace tembrix {

void NameTheProgram() {
    // The application name, not a display name: the platform appends a
    // display name to every window title ("Preferences — Tembrix"), while
    // the application name is shown only where a window has no title.
    QCoreApplication::setApplicationName("Tembrix");
}

} // namespace tembrix
