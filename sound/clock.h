#pragma once

#include <chrono>

namespace tembrix {

// The passing of time, for whatever waits on it: tests pass their own and
// never wait.
class Clock {
public:
    virtual ~Clock() = default;
    virtual void Wait(std::chrono::milliseconds duration) = 0;
};

class SteadyClock final : public Clock {
public:
    void Wait(std::chrono::milliseconds duration) override;
};

} // namespace tembrix
