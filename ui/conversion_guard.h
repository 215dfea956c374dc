#pragma once

#include <functional>

#include "engine/stop_token.h"

namespace tembrix {

// Marks a conversion as under way for as long as it lives, `stop` being how
// it is asked to stop. Work that must not cut a conversion short (ending the
// session) waits for the guard to go.
class ConversionGuard {
public:
    explicit ConversionGuard(StopSource& stop);
    ~ConversionGuard();
    ConversionGuard(const ConversionGuard&) = delete;
    ConversionGuard& operator=(const ConversionGuard&) = delete;

    static bool Running();
    // Whether work waits for the running conversion to end.
    static bool WorkWaiting();

private:
    friend bool DeferUntilConversionEnds(std::function<void()> work);
    StopSource& stop_;
    ConversionGuard* outer_;
};

// While a conversion is under way: asks it to stop, keeps `work` to run once
// it has returned and its guard is gone, and returns true. Otherwise returns
// false and leaves `work` alone.
bool DeferUntilConversionEnds(std::function<void()> work);

} // namespace tembrix
