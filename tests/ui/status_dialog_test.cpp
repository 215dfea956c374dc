/*
 * Checks the status dialog through its controls, and the message pump through a clock and a queue
 * of events that the tests control. The dialog tests look widgets up by id, drive them with
 * TrackStarted, mouse clicks and close, then read back texts, cursors, pixels and the stop token.
 * The pump tests move a fake clock, call Poll and count deliveries, runs or clock reads, so no
 * interval has to pass in real time. Widgets and event dispatcher both need a QApplication to
 * exist first.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <QAbstractEventDispatcher>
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

// Callers dereference the result unchecked, so `id` must be that of a line: 100 for the setup, 100
// + n for track n.
QLabel* Line(const StatusDialog& dialog, int id) {
    return FindControlAs<QLabel>(&dialog, id);
}

TEST(StatusDialog, IsVisibleAtOnceWithNineEmptyLinesAndTheWaitCursor) {
    QWidget owner;
    StopSource cancel;
    StatusDialog dialog(&owner, cancel);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.parentWidget(), &owner);
    for (int id = StatusDialog::FirstLine; id <= StatusDialog::LastLine; ++id)
        EXPECT_EQ(Line(dialog, id)->text(), "") << id;
    EXPECT_EQ(dialog.cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(FindControl(&dialog, StatusDialog::CancelButton)->cursor().shape(), Qt::WaitCursor);
}

TEST(StatusDialog, EachTrackThatBeginsGetsItsLineAndAFinalLineFeedShowsAsNothing) {
    StopSource cancel;
    StatusDialog dialog(nullptr, cancel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.TrackStarted(0);
    dialog.TrackStarted(3);
    dialog.TrackStarted(8);
    dialog.TrackStarted(9);  // no line of its own
    dialog.TrackStarted(-1); // nor this

    EXPECT_EQ(Line(dialog, 100)->text(), "Setup");
    EXPECT_EQ(Line(dialog, 103)->text(), "Track 3\n");
    EXPECT_EQ(Line(dialog, 108)->text(), "Track 8\n");
    for (int id : {101, 102, 104, 105, 106, 107}) EXPECT_EQ(Line(dialog, id)->text(), "") << id;
    EXPECT_EQ(FindControlAs<QPushButton>(&dialog, StatusDialog::CancelButton)->text(), "&Cancel");

    // text() keeps the line feed, so only the drawn pixels can show that it leaves no trace. The
    // same label serves for each grab, which keeps font and position out of the comparison.
    const QImage withLineFeed = Line(dialog, 103)->grab().toImage();
    Line(dialog, 103)->setText("Track 3");
    EXPECT_EQ(Line(dialog, 103)->grab().toImage(), withLineFeed);
    Line(dialog, 103)->setText("Track 8");
    EXPECT_NE(Line(dialog, 103)->grab().toImage(), withLineFeed) << "the comparison sees the text";
}

TEST(StatusDialog, CancelAsksItsSourceToStopAndDoesNothingElse) {
    StopSource stop;
    StatusDialog dialog(nullptr, stop);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.TrackStarted(1);
    // Taken before the first click, so the test also shows that a token handed out earlier sees a
    // later request.
    const StopToken token = stop;
    EXPECT_FALSE(token.StopRequested());
    auto* cancel = FindControlAs<QPushButton>(&dialog, StatusDialog::CancelButton);
    // The second press finds the stop already requested and must change nothing more.
    for (int press = 1; press <= 2; ++press) {
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_TRUE(token.StopRequested()) << "press " << press;
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(cancel->isEnabled());
        EXPECT_EQ(Line(dialog, 101)->text(), "Track 1\n");
        EXPECT_EQ(Line(dialog, 102)->text(), "");
    }
    dialog.close();
    EXPECT_TRUE(dialog.isVisible()) << "no Close command";
}

// Counts the events the pump lets Qt deliver. What is still pending when it
// goes is dropped with it.
struct Posted {
    void Post() {
        // The context ties the callback to this object: once it is destroyed Qt drops the call, so
        // the captured `this` is not used afterwards.
        QTimer::singleShot(0, &context, [this] { ++delivered; });
    }
    int delivered = 0;
    QObject context;
};

// A clock that moves only when the test moves it, and counts its reads.
struct FakeClock {
    QtMessagePump::ClockReader Reader() {
        // The reader refers to this clock, which therefore has to outlive the pump; the tests
        // declare it first.
        return [this] {
            ++reads;
            return now;
        };
    }
    QtMessagePump::Clock::time_point now = QtMessagePump::Clock::time_point{} + 1h;
    int reads = 0;
};

TEST(QtMessagePump, RunsQtAtMostOncePerIntervalCountedFromTheEndOfTheLastRun) {
    FakeClock clock;
    // In order: the interval between runs, the calls per clock read, and the hurry floor. With 1
    // call per read, no Poll is skipped for want of a look at the clock.
    QtMessagePump pump(10ms, 1, 1ms, clock.Reader());
    Posted posted;
    posted.Post();
    pump.Poll();
    EXPECT_EQ(posted.delivered, 1) << "the first pump runs at once";

    posted.Post();
    clock.now += 9ms;
    for (int i = 0; i < 1000; ++i) pump.Poll();
    EXPECT_EQ(posted.delivered, 1) << "a burst of pumps within the interval costs no event handling";
    clock.now += 1ms;
    pump.Poll();
    EXPECT_EQ(posted.delivered, 2) << "the interval has passed";

    // Events that take long to handle: the next interval starts when they end.
    QTimer::singleShot(0, &posted.context, [&clock] { clock.now += 30ms; });
    // Counted from the first run, this one starts at 20 ms and its handler moves the clock to 50.
    // The Poll at 59 must do nothing and the one at 60 must run; an interval counted from the
    // start would already have run Qt at 59.
    clock.now += 10ms;
    pump.Poll();
    posted.Post();
    clock.now += 9ms;
    pump.Poll();
    EXPECT_EQ(posted.delivered, 2);
    clock.now += 1ms;
    pump.Poll();
    EXPECT_EQ(posted.delivered, 3);
    EXPECT_EQ(pump.Runs(), 4);
}

TEST(QtMessagePump, ANewLineRunsQtAtTheNextPumpOnceTheHurryFloorHasPassed) {
    FakeClock clock;
    // An interval of an hour is never reached here, so a second run can only come from the new
    // line.
    QtMessagePump pump(1h, QtMessagePump::DefaultCallsPerClockRead, 50ms, clock.Reader());
    Posted posted;
    pump.Poll();

    posted.Post();
    clock.now += 49ms;
    pump.TrackStarted(4);
    pump.Poll();
    EXPECT_EQ(posted.delivered, 0) << "lines set within the hurry floor of the last run wait for it";
    clock.now += 1ms;
    // The hurried Poll at 49 ms used up its clock read without running. The 255 calls of this loop
    // read nothing, and the 256th, after it, sees 50 ms.
    for (int i = 1; i < QtMessagePump::DefaultCallsPerClockRead; ++i) pump.Poll();
    EXPECT_EQ(posted.delivered, 0) << "the floor is seen at the next clock read only";
    pump.Poll();
    EXPECT_EQ(posted.delivered, 1) << "once the floor has passed, the next clock read runs Qt";

    // A line hurries once; the one after it waits for the interval again.
    posted.Post();
    clock.now += 50ms;
    // These 512 calls read the clock twice and find the floor passed, but no line is waiting and
    // the hour is not over.
    for (int i = 0; i < 2 * QtMessagePump::DefaultCallsPerClockRead; ++i) pump.Poll();
    EXPECT_EQ(posted.delivered, 1);

    QtMessagePump immediate(1h, 16, 0ms, clock.Reader());
    immediate.Poll();
    immediate.TrackStarted(5);
    immediate.Poll();
    EXPECT_EQ(posted.delivered, 2) << "without a floor a new status line is shown at the next pump";
    EXPECT_EQ(immediate.Runs(), 2);
}

TEST(QtMessagePump, ReadsTheClockOnlyEvery256thCallAndAfterEachRun) {
    FakeClock clock;
    QtMessagePump pump(QtMessagePump::DefaultInterval, QtMessagePump::DefaultCallsPerClockRead,
                       QtMessagePump::DefaultHurryFloor, clock.Reader());
    pump.Poll();
    EXPECT_EQ(clock.reads, 2) << "the first call reads the clock, runs Qt and notes when it ended";

    for (int call = 1; call < 256; ++call) pump.Poll();
    EXPECT_EQ(clock.reads, 2);
    pump.Poll();
    EXPECT_EQ(clock.reads, 3);
    for (int call = 0; call < 2 * 256; ++call) pump.Poll();
    EXPECT_EQ(clock.reads, 5);

    pump.Hurry();
    pump.Poll();
    EXPECT_EQ(clock.reads, 6) << "a hurried pump reads the clock at once";
    EXPECT_EQ(pump.Runs(), 1) << "the clock never moved";

    FakeClock eagerClock;
    QtMessagePump everyFourth(0ms, 4, 0ms, eagerClock.Reader());
    // Calls 1, 5 and 9 read the clock, and with an interval of zero each read leads to a run.
    for (int call = 1; call <= 9; ++call) everyFourth.Poll();
    EXPECT_EQ(everyFourth.Runs(), 3) << "the first call, then only every fourth reads the clock";
}

TEST(QtMessagePump, NeverWaitsAndNeverRunsInsideItself) {
    FakeClock clock;
    QtMessagePump pump(0ms, 1, 0ms, clock.Reader());
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    int mayBlock = 0;
    int ranWithoutBlocking = 0;
    const auto blocking = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] { ++mayBlock; });
    // Without this count, a dispatcher that was never entered would pass the check on aboutToBlock
    // too.
    const auto awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { ++ranWithoutBlocking; });
    Posted posted;
    posted.Post();

    pump.Poll();
    // The dispatcher outlives this test, while the lambdas refer to its local counters.
    QObject::disconnect(blocking);
    QObject::disconnect(awake);
    EXPECT_EQ(posted.delivered, 1);
    EXPECT_EQ(mayBlock, 0) << "the dispatcher was never allowed to wait for more events";
    EXPECT_GT(ranWithoutBlocking, 0) << "the dispatcher ran";

    // With no interval and a clock read at every call, nothing but the pump's own check for
    // re-entry can hold back the inner Poll. One run from above and one here make 2; a nested run
    // would make 3.
    QTimer::singleShot(0, &posted.context, [&pump] { pump.Poll(); });
    pump.Poll();
    EXPECT_EQ(pump.Runs(), 2) << "the pump called from an event it dispatched did not run Qt again";
}

} // namespace
} // namespace tembrix
