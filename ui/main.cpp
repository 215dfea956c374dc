#include <QApplication>

#include <csignal>

#include "convert_dialog.h"
#include "main_window.h"
#include "program_name.h"
#include "settings.h"

int main(int argc, char* argv[]) {
    // A write past `ulimit -f` fails with EFBIG and is said, rather than ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    tembrix::NameTheProgram();

    tembrix::MainWindow window;
    window.SetConvertCommand(tembrix::RunConvertDialog);
    window.show();
    // After the window is on screen and before any event can open a dialog.
    tembrix::LoadSettings();
    return QApplication::exec();
}
