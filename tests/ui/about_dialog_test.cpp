/*
 * Checks the About dialog's labels and title, and that the Ok button, the Enter key and closing
 * the window each hide it with result 0 and leave the scratch profile unwritten. The three endings
 * share one loop, each with a profile and dialog of its own.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "about_dialog.h"
#include "scratch_profile.h"

namespace tembrix {
namespace {

TEST(AboutDialog, ShowsItsLinesWithTheBuildsVersion) {
    AboutDialog dialog(nullptr);
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 5);
    EXPECT_EQ(dialog.windowTitle(), "TEMBRIX");
    EXPECT_EQ(labels[0]->text(), "Tembrix: Convert Roland MRC format to Standard Midi Format");
    EXPECT_TRUE(labels[0]->wordWrap());
    EXPECT_TRUE(labels[3]->text().contains(TEMBRIX_EXPECTED_VERSION)) << labels[3]->text().toStdString();
    for (QLabel* label : labels) {
        EXPECT_FALSE(label->text().isEmpty());
        // A brace still in a label would be a placeholder that was not filled in.
        EXPECT_FALSE(label->text().contains('{')) << label->text().toStdString();
    }
}

struct Ending {
    const char* name;
    std::function<void(AboutDialog&)> act;
};

TEST(AboutDialog, OkEnterAndCloseAllEndItWithZeroAndSaveNothing) {
    const Ending endings[] = {
        {"Ok", [](AboutDialog& d) { QTest::mouseClick(FindControl(&d, 100), Qt::LeftButton); }},
        {"Enter", [](AboutDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
        {"Close", [](AboutDialog& d) { d.close(); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        testing::ScratchProfile profile;
        AboutDialog dialog(nullptr);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // A dialog's result starts at 0, so another value is set first; otherwise the check for 0
        // would pass even if the ending left the result alone.
        dialog.setResult(7);

        ending.act(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_FALSE(profile.Exists());
    }
}

} // namespace
} // namespace tembrix
