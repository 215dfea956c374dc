#pragma once

#include <chrono>
#include <string_view>

#include "engine/platform.h"

namespace tembrix {

// Keeps Qt's windows live while the engine runs on the interface thread.
// The engine pumps after every record and note-off, far more often than a
// screen can show anything, so Qt gets to run at most once per interval. Even
// the clock is read only every few calls: a read costs about as much as the
// engine's step. Nothing to show: the lines belong to whoever owns a window.
class QtMessagePump : public StatusWindow {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds DefaultInterval{10};
    static constexpr int DefaultCallsPerClockRead = 16;

    explicit QtMessagePump(Clock::duration interval = DefaultInterval,
                           int callsPerClockRead = DefaultCallsPerClockRead)
        : interval_(interval), callsPerClockRead_(callsPerClockRead) {}

    // A new line should be seen at once, so the next pump runs regardless.
    void SetStatusLine(int, std::string_view) override { Hurry(); }

    // Handles every pending event, unless Qt ran less than the interval ago;
    // never waits for more.
    void PumpPendingMessage() override;

    // Makes the next pump run, however recently the last one did.
    void Hurry() { hurried_ = true; }

    // How many pumps let Qt run, for measurements.
    long Runs() const { return runs_; }

private:
    Clock::duration interval_;
    int callsPerClockRead_;
    int callsSinceClockRead_ = 0;
    bool hurried_ = true;
    bool running_ = false;
    Clock::time_point due_{};
    long runs_ = 0;
};

} // namespace tembrix
