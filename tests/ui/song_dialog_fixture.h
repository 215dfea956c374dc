/*
 * Opens a ConvertDialog on songs the test supplies and gives access to its controls. The
 * constructor sets the output file and points drive A at a path in a temporary folder. Open writes
 * the songs there before it builds the dialog, then drops the messages noted so far, so that
 * `messages` holds only what the test's own steps cause.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "convert_dialog.h"
#include "drive_location.h"
#include "engine/progress_observer.h"
#include "engine/stop_token.h"
#include "fixture_disk.h"
#include "message_box.h"
#include "piano_roll_view.h"
#include "scratch_profile.h"

namespace tembrix::testing {

// A Convert dialog over a folder disk of the test's songs, with a scratch
// profile and every message box noted and answered at once.
class SongDialogTest : public ::testing::Test {
public:
    SongDialogTest() : handler_([this](const MessageBoxRequest& request) { messages.push_back(request); }) {
        diskPath = work.filePath("disk");
        Settings = SettingsRecord{"A", work.filePath("out.mid")};
        SetDriveLocation("A", diskPath);
    }

    void Open(const std::vector<DiskSong>& songs) {
        WriteDisk(diskPath, DiskKind::Folder, songs);
        dialog = std::make_unique<ConvertDialog>(nullptr);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        messages.clear(); // the insert-disk box
    }

    QListWidget* List() const { return FindControlAs<QListWidget>(dialog.get(), ConvertDialog::SongList); }
    PianoRollView* Preview() const { return FindControlAs<PianoRollView>(dialog.get(), ConvertDialog::Preview); }
    QWidget* Control(int id) const { return FindControl(dialog.get(), id); }
    void Click(int id) { QTest::mouseClick(Control(id), Qt::LeftButton); }

    ScratchProfile profile;
    QTemporaryDir work;
    QString diskPath;
    std::vector<MessageBoxRequest> messages;
    std::unique_ptr<ConvertDialog> dialog;

private:
    // Declared after `messages`, which its callback fills: it is installed once they exist and
    // gone before they are destroyed.
    ScopedMessageBoxHandler handler_;
};

} // namespace tembrix::testing
