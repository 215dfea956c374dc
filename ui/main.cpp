#include <QApplication>

#include <csignal>
#include <optional>

#include "convert_dialog.h"
#include "display_needed.h"
#include "main_window.h"
#include "program_name.h"
#include "settings.h"

int main(int argc, char* argv[]) {
    // A write past `ulimit -f` fails with EFBIG and is said, rather than ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::optional<tembrix::DisplayNeeded> display(std::in_place, "tembrix-gui");
    QApplication app(argc, argv);
    display.reset();
    tembrix::NameTheProgram();

    tembrix::MainWindow window;
    window.SetConvertCommand(tembrix::RunConvertDialog);
    window.show();
    // After the window is on screen and before any event can open a dialog.
    tembrix::LoadSettings();
    // A disk named on the command line is taken as a dropped one is.
    if (const QStringList given = QApplication::arguments().mid(1); !given.isEmpty())
        window.ConvertGivenDisk(given.front());
    return QApplication::exec();
}
