#pragma once

#include <csignal>
#include <string_view>

namespace tembrix {

// Any non-zero value asks the running conversion to stop at its next check.
// A sig_atomic_t so that a signal handler may set it as well as a button.
extern volatile std::sig_atomic_t AbortRequested;

// What the engine needs of whoever shows its progress: status lines to set and
// a pump that lets pending interface events run between steps.
class StatusWindow {
public:
    virtual ~StatusWindow() = default;

    // Sets the text of status line `controlId` (100 to 108).
    virtual void SetStatusLine(int controlId, std::string_view text) = 0;

    // Handles what is pending and returns at once; never waits.
    virtual void PumpPendingMessage() = 0;
};

// For callers with nothing to show and nothing to pump.
class SilentStatusWindow final : public StatusWindow {
public:
    void SetStatusLine(int, std::string_view) override {}
    void PumpPendingMessage() override {}
};

} // namespace tembrix
