// Shows each window of the program in turn and saves a picture of it, for
// looking at the layout without clicking through the program.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include "about_dialog.h"
#include "main_window.h"
#include "preferences_dialog.h"
#include "settings.h"
#include "template_dialog.h"

namespace {

bool Shoot(QWidget& window, const QString& folder, const QString& name)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    QTest::qWait(100);
    return window.grab().save(QDir(folder).filePath(name + ".png"));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const QString folder = args.size() > 1 ? args.at(1) : QStringLiteral("screenshots");
    QDir().mkpath(folder);

    // A throw-away profile, so the pictures never depend on the user's own.
    QTemporaryDir profileFolder;
    tembrix::SetProfilePath(profileFolder.filePath("tembrix.ini"));

    tembrix::MainWindow window;
    window.resize(640, 480);
    window.show();
    tembrix::LoadSettings();

    bool ok = Shoot(window, folder, "main_window");

    QMenu* fileMenu = window.menuBar()->actions().value(0)->menu();
    fileMenu->popup(window.mapToGlobal(QPoint(0, window.menuBar()->height())));
    ok = Shoot(*fileMenu, folder, "file_menu") && ok;
    fileMenu->hide();

    tembrix::AboutDialog about(&window);
    ok = Shoot(about, folder, "about_dialog") && ok;
    // The whole screen once, to show where a dialog stands over its owner.
    ok = window.screen()->grabWindow(0).save(QDir(folder).filePath("screen_with_about.png")) && ok;
    about.done(0);

    tembrix::PreferencesDialog preferences(&window);
    tembrix::FindControlAs<QLineEdit>(&preferences, tembrix::PreferencesDialog::LocationField)
        ->setText("/media/floppy");
    ok = Shoot(preferences, folder, "preferences_dialog") && ok;
    preferences.done(0);

    // The next two are their templates as laid out, with sample texts.
    tembrix::TemplateDialog convert("TEMBRIX_DIALOG", &window);
    tembrix::FindControlAs<QLineEdit>(&convert, 101)->setText(tembrix::Settings.DefaultPath);
    ok = Shoot(convert, folder, "convert_dialog_template") && ok;
    convert.done(0);

    tembrix::TemplateDialog status("TEMBRIX_STATUS_DIALOG", &window);
    tembrix::FindControlAs<QLabel>(&status, 100)->setText("Setup");
    for (int track = 1; track <= 8; ++track)
        tembrix::FindControlAs<QLabel>(&status, 100 + track)->setText(QString("Track %1").arg(track));
    ok = Shoot(status, folder, "status_dialog_template") && ok;
    status.done(0);

    QTextStream(stdout) << (ok ? "Wrote" : "Could not write all of") << " the pictures in " << folder << "\n";
    return ok ? 0 : 1;
}
