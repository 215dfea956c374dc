#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string_view>
#include <utility>

#include "engine/progress_observer.h"

namespace tembrix {

// Keeps Qt's windows live while the engine runs on the interface thread.
// The engine pumps after every record and note-off, far more often than a
// screen can show anything, so Qt gets to run at most once per interval. Even
// the clock is read only every few hundred calls: a read costs as much as
// several engine steps, and a few hundred steps take far less than the
// interval. Nothing to show: the lines belong to whoever owns a window.
class QtMessagePump : public ProgressObserver {
public:
    using Clock = std::chrono::steady_clock;
    // Where the pump reads the time: the steady clock, or in tests a clock
    // that moves only when the test moves it.
    using ClockReader = std::function<Clock::time_point()>;
    static constexpr std::chrono::milliseconds DefaultInterval{10};
    static constexpr int DefaultCallsPerClockRead = 256;
    // Tracks of a small song begin microseconds apart: their lines are shown
    // together rather than costing a run of Qt each.
    static constexpr std::chrono::milliseconds DefaultHurryFloor{1};

    explicit QtMessagePump(Clock::duration interval = DefaultInterval, int callsPerClockRead = DefaultCallsPerClockRead,
                           Clock::duration hurryFloor = DefaultHurryFloor, ClockReader now = Clock::now)
        : now_(std::move(now)), interval_(interval), hurryFloor_(hurryFloor), callsPerClockRead_(callsPerClockRead),
          callsSinceClockRead_(callsPerClockRead) {}

    // A new track's line should be seen at once, so the pump runs soon.
    void TrackStarted(int) override { Hurry(); }

    // Handles every pending event, unless Qt ran less than the interval ago;
    // never waits for more.
    void Poll() override;

    // Makes the next pump run, unless Qt ran less than the hurry floor ago;
    // then a pump soon after the floor runs.
    void Hurry() {
        due_ = std::min(due_, lastRun_ + hurryFloor_);
        callsSinceClockRead_ = callsPerClockRead_;
    }

    void SetHurryFloor(Clock::duration floor) { hurryFloor_ = floor; }

    // How many pumps let Qt run, for measurements.
    long Runs() const { return runs_; }

private:
    ClockReader now_;
    Clock::duration interval_;
    Clock::duration hurryFloor_;
    int callsPerClockRead_;
    int callsSinceClockRead_; // starts full, so the first pump runs
    bool running_ = false;
    Clock::time_point lastRun_{};
    Clock::time_point due_{};
    long runs_ = 0;
};

} // namespace tembrix
