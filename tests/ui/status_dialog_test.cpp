#include <gtest/gtest.h>

#include <chrono>

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "qt_pump.h"
#include "status_dialog.h"

namespace tembrix {
namespace {

using namespace std::chrono_literals;

QLabel* Line(const StatusDialog& dialog, int id) { return FindControlAs<QLabel>(&dialog, id); }

TEST(StatusDialog, IsVisibleAtOnceWithNineEmptyLinesAndTheWaitCursor)
{
    QWidget owner;
    StatusDialog dialog(&owner);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.parentWidget(), &owner);
    for (int id = StatusDialog::FirstLine; id <= StatusDialog::LastLine; ++id)
        EXPECT_EQ(Line(dialog, id)->text(), "") << id;
    EXPECT_EQ(dialog.cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(FindControl(&dialog, StatusDialog::CancelButton)->cursor().shape(), Qt::WaitCursor);
}

TEST(StatusDialog, LinesKeepTheTextAsSentAndAFinalLineFeedShowsAsNothing)
{
    StatusDialog dialog(nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.SetStatusLine(100, "Setup");
    dialog.SetStatusLine(103, "Track 3\n");
    dialog.SetStatusLine(109, "not a line");
    dialog.SetStatusLine(99, "not a line");

    EXPECT_EQ(Line(dialog, 100)->text(), "Setup");
    EXPECT_EQ(Line(dialog, 103)->text(), "Track 3\n");
    EXPECT_EQ(FindControlAs<QPushButton>(&dialog, StatusDialog::CancelButton)->text(), "&Cancel");

    const QImage withLineFeed = Line(dialog, 103)->grab().toImage();
    Line(dialog, 103)->setText("Track 3");
    EXPECT_EQ(Line(dialog, 103)->grab().toImage(), withLineFeed);
    Line(dialog, 103)->setText("Track 8");
    EXPECT_NE(Line(dialog, 103)->grab().toImage(), withLineFeed) << "the comparison sees the text";
}

TEST(StatusDialog, CancelSetsTheFlagAndNothingElse)
{
    StatusDialog dialog(nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.SetStatusLine(101, "Track 1\n");
    AbortRequested = 0;
    auto* cancel = FindControlAs<QPushButton>(&dialog, StatusDialog::CancelButton);
    for (int press = 1; press <= 2; ++press) {
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_EQ(AbortRequested, 1) << "press " << press;
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(cancel->isEnabled());
        EXPECT_EQ(Line(dialog, 101)->text(), "Track 1\n");
        EXPECT_EQ(Line(dialog, 102)->text(), "");
    }
    dialog.close();
    EXPECT_TRUE(dialog.isVisible()) << "no Close command";
    AbortRequested = 0;
}

// Counts the events the pump lets Qt deliver.
struct Posted {
    void Post() { QTimer::singleShot(0, [this] { ++delivered; }); }
    int delivered = 0;
};

TEST(QtMessagePump, RunsQtAtMostOncePerIntervalUnlessHurried)
{
    QtMessagePump pump(1h, QtMessagePump::DefaultCallsPerClockRead, 50ms);
    Posted posted;
    posted.Post();
    pump.PumpPendingMessage();
    EXPECT_EQ(posted.delivered, 1) << "the first pump runs at once";

    posted.Post();
    for (int i = 0; i < 1000; ++i)
        pump.PumpPendingMessage();
    EXPECT_EQ(posted.delivered, 1) << "a burst of pumps within the interval costs no event handling";
    EXPECT_EQ(pump.Runs(), 1);

    pump.SetStatusLine(104, "Track 4\n");
    pump.PumpPendingMessage();
    EXPECT_EQ(posted.delivered, 1) << "lines set within the hurry floor of the last run wait for it";
    QTest::qSleep(60);
    for (int i = 0; i < QtMessagePump::DefaultCallsPerClockRead; ++i)
        pump.PumpPendingMessage();
    EXPECT_EQ(posted.delivered, 2) << "once the floor has passed, the next clock read runs Qt";

    QtMessagePump immediate(1h, 16, 0ms);
    immediate.PumpPendingMessage();
    posted.Post();
    immediate.SetStatusLine(105, "Track 5\n");
    immediate.PumpPendingMessage();
    EXPECT_EQ(posted.delivered, 3) << "without a floor a new status line is shown at the next pump";

    QtMessagePump eager(0ms, 1);
    posted.Post();
    eager.PumpPendingMessage();
    posted.Post();
    eager.PumpPendingMessage();
    EXPECT_EQ(posted.delivered, 5);

    QtMessagePump everyFourth(0ms, 4);
    everyFourth.PumpPendingMessage();
    for (int call = 1; call <= 8; ++call)
        everyFourth.PumpPendingMessage();
    EXPECT_EQ(everyFourth.Runs(), 3) << "the first call, then only every fourth reads the clock";
}

TEST(QtMessagePump, NeverWaitsAndNeverRunsInsideItself)
{
    QtMessagePump pump(0ms, 1);
    QTimer later;
    bool fired = false;
    QObject::connect(&later, &QTimer::timeout, [&] { fired = true; });
    later.start(300);
    QElapsedTimer clock;
    clock.start();
    pump.PumpPendingMessage();
    EXPECT_LT(clock.elapsed(), 150) << "it handled what was pending and returned";
    EXPECT_FALSE(fired);

    QTimer::singleShot(0, [&pump] { pump.PumpPendingMessage(); });
    pump.PumpPendingMessage();
    EXPECT_EQ(pump.Runs(), 2) << "the pump called from an event it dispatched did not run Qt again";
}

} // namespace
} // namespace tembrix
