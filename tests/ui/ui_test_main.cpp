#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "program_name.h"

int main(int argc, char* argv[]) {
    // Also when the test list is read at build time, outside CTest.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every test points the profile at a scratch file; this keeps even a
    // forgotten one away from the user's real configuration folder.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    tembrix::NameTheProgram();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
