#pragma once

#include <functional>

#include <QMainWindow>

#include "convert_dialog.h"

namespace tembrix {

// The menu's command numbers.
enum MenuCommand : int {
    AboutCommand = 100,
    PreferencesCommand = 101,
    ExitCommand = 102,
    ConvertCommand = 103,
};

// The program's only top-level window: a caption, the menu and a white
// client area. Each command runs its dialog modally with this window as owner.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    // What command 103 runs, given the owner and whether to ask for the
    // disk; until it is set the command does nothing.
    using DialogCommand = std::function<void(QWidget* owner, DiskPrompt prompt)>;
    void SetConvertCommand(DialogCommand command);

    // Makes the folder, image or device at `path` the drive's disk and runs
    // the convert command on it, as a drop does; tells the user when it is
    // no disk, or there is no drive to give it to.
    void ConvertGivenDisk(const QString& path);

    // Runs menu command `id`; a number outside 100 to 103 does nothing.
    void RunCommand(int id);

    // The user's session is ending: ends any open dialog as its Close would,
    // closes this window and leaves the event loop with exit code 0, saving
    // nothing and asking nothing. A running conversion is stopped first and
    // the rest happens once it has returned.
    void EndSession();

    // The menu item of command `id`, or null.
    QAction* CommandAction(int id) const;

protected:
    // A folder or disk image dropped here becomes the drive's disk, and the
    // Convert dialog opens on it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Brings the program to the top when it is activated, its open dialogs
    // above this window.
    void RaiseOnActivation(Qt::ApplicationState state);
    void ConvertTakenDisk();

    DialogCommand convertCommand_;
    QList<QAction*> commands_;
};

} // namespace tembrix
