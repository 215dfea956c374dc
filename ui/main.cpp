#include <QApplication>

#include "main_window.h"
#include "settings.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("tembrix");

    tembrix::MainWindow window;
    window.show();
    // After the window is on screen and before any event can open a dialog.
    tembrix::LoadSettings();
    return QApplication::exec();
}
