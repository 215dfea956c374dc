// Drive Location takes a disk in any image form: the Convert dialog lists
// and converts the songs of an HFE, whatever the file is called.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "convert_dialog.h"
#include "drive_location.h"
#include "fixture_disk.h"
#include "list_song_list.h"
#include "message_box.h"
#include "scratch_profile.h"

namespace tembrix {
namespace {

TEST(DriveLocationForms, TheConvertDialogReadsAnHfeCalledAnything) {
    testing::ScratchProfile profile;
    QTemporaryDir work;
    std::vector<MessageBoxRequest> messages;
    // The handler is in place before the dialog is built, because the one request counted at the
    // end can arrive while the dialog opens.
    ScopedMessageBoxHandler handler([&](const MessageBoxRequest& request) { messages.push_back(request); });
    const QString disk = work.filePath("songs.dat");
    ASSERT_TRUE(QFile::copy(TEMBRIX_SOURCE_DIR "/examples/demo-disk.hfe", disk));
    // The letter A joins the two calls: the settings name the drive, and the drive's location
    // names the disk. Both are set before the dialog is built, as its list is read once it shows.
    Settings = SettingsRecord{"A", work.filePath("waltz.mid")};
    SetDriveLocation("A", disk);

    ConvertDialog dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QListWidget* list = FindControlAs<QListWidget>(&dialog, ConvertDialog::SongList);
    QStringList names;
    for (int row = 0; row < list->count(); ++row) names << list->item(row)->text();
    EXPECT_EQ(names, (QStringList{"Demo Song", "C Major Scale", "Waltz", "Drum Pattern 120", "Arp"}));

    // Rows count from zero, so row 2 is "Waltz", the third song, and its counterpart in the
    // example folder is TNB00003.SNG.
    list->setCurrentRow(2);
    QTest::mouseClick(FindControl(&dialog, ConvertDialog::ConvertButton), Qt::LeftButton);
    // The expected bytes come from converting the loose song file, so a difference points at
    // reading the HFE and not at the conversion.
    EXPECT_EQ(testing::ReadBytes(work.filePath("waltz.mid")),
              testing::ConvertedByTheEngine(testing::ReadBytes(TEMBRIX_SOURCE_DIR "/examples/demo-disk/TNB00003.SNG")));
    EXPECT_EQ(messages.size(), 1u) << "only the request to insert the disk";
}

} // namespace
} // namespace tembrix
