#include "program_name.h"

#include <QGuiApplication>

namespace tembrix {

void NameTheProgram()
{
    QCoreApplication::setApplicationName("tembrix");
    QGuiApplication::setApplicationDisplayName("Tembrix");
}

} // namespace tembrix
