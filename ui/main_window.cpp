/*
 * Builds the main window and routes its menu, drops and session events. Menu actions reach
 * RunCommand by number, while a dropped or given disk goes through TakeDisk and then opens the
 * convert command without asking for a disk again. The convert command is supplied from outside
 * through SetConvertCommand and is checked before each call.
 */
#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>

#include "about_dialog.h"
#include "conversion_guard.h"
#include "disk_drop.h"
#include "menu_template.h"
#include "message_box.h"
#include "preferences_dialog.h"
#include "resources_init.h"
#include "settings.h"
#include "window_stacking.h"

namespace tembrix {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    EnsureResources();
    setObjectName("tembrix_main_window");
    setWindowTitle("Tembrix File Converter");
    setWindowIcon(QIcon(":/tembrix_icon.png"));

    auto* client = new QWidget(this);
    QPalette white = client->palette();
    white.setColor(QPalette::Window, Qt::white);
    client->setPalette(white);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    // Each action carries its command number as its data, which both the connection below and
    // CommandAction read.
    commands_ = BuildMenuBar(menuBar(), "TEMBRIX_MENU");
    for (QAction* action : commands_)
        connect(action, &QAction::triggered, this, [this, action] { RunCommand(action->data().toInt()); });

    // The system picks the size, as it did for a default-sized window.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) resize(screen->availableSize() * 3 / 4);

    setAcceptDrops(true);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &MainWindow::RaiseOnActivation);
#ifndef QT_NO_SESSIONMANAGER
    connect(qApp, &QGuiApplication::commitDataRequest, this, &MainWindow::EndSession);
#endif
}

void MainWindow::SetConvertCommand(DialogCommand command) {
    convertCommand_ = std::move(command);
}

void MainWindow::RunCommand(int id) {
    switch (id) {
    case AboutCommand: {
        AboutDialog dialog(this);
        dialog.exec();
        break;
    }
    case PreferencesCommand: {
        PreferencesDialog dialog(this);
        dialog.exec();
        break;
    }
    case ExitCommand: close(); break;
    case ConvertCommand:
        if (convertCommand_) convertCommand_(this, DiskPrompt::Ask);
        break;
    default: break;
    }
}

void MainWindow::EndSession() {
    // A running conversion first closes its chunk and returns; then we end.
    if (DeferUntilConversionEnds([this] { EndSession(); })) return;
    // Zero is QDialog::Rejected, so code waiting in exec() sees a dialog that ended without being
    // accepted.
    for (QDialog* dialog : findChildren<QDialog*>())
        if (dialog->isVisible()) dialog->done(0);
    close();
    // Leaves the event loop whether or not closing the window would have ended it.
    QCoreApplication::exit(0);
}

QAction* MainWindow::CommandAction(int id) const {
    for (QAction* action : commands_)
        if (action->data().toInt() == id) return action;
    return nullptr;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Tests only that the path exists and a drive letter is set; whether it opens as a disk is
    // found out at the drop. A drag left unaccepted here brings no drop event.
    if (DroppedDisk(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    TakeDroppedDisk(event, this, [this] { ConvertTakenDisk(); });
}

void MainWindow::ConvertGivenDisk(const QString& path) {
    if (const std::optional<QString> disk = GivenDisk(path)) {
        TakeDisk(*disk, this, [this] { ConvertTakenDisk(); });
        return;
    }
    // GivenDisk returns nothing without a reason, so the drive letter is tested again. With no
    // letter set the first text is used even if the path is missing too.
    const QString why = Settings.DriveLetter.isEmpty()
                            ? "No drive is chosen to give " + path + " to: choose one in Preferences"
                            : "Cannot open " + path + ": there is no such file or folder";
    // Queued because the call may come before the event loop runs, as it does for a disk named on
    // the command line; the box then appears once the loop has started.
    QMetaObject::invokeMethod(
        this, [this, why] { ShowMessageBox(this, why, windowTitle(), MessageIcon::Stop); }, Qt::QueuedConnection);
}

void MainWindow::ConvertTakenDisk() {
    // The drive already has its new disk here, so the dialog is told not to ask for one.
    if (convertCommand_) convertCommand_(this, DiskPrompt::Given);
}

void MainWindow::RaiseOnActivation(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) RaiseWithOwnedWindows(this);
}

} // namespace tembrix
