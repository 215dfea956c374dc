/*
 * Counts the live guards and holds deferred work until the last one goes, so guards may nest.
 * Deferring work also raises AbortRequested.
 */
#include "conversion_guard.h"

#include <utility>
#include <vector>

#include "engine/platform.h"

namespace tembrix {
namespace {

int running = 0;

std::vector<std::function<void()>>& Waiting() {
    static std::vector<std::function<void()>> work;
    return work;
}

} // namespace

ConversionGuard::ConversionGuard() {
    ++running;
}

ConversionGuard::~ConversionGuard() {
    if (--running > 0) return;
    // The list is emptied before anything runs, so work that defers again is added to a fresh list
    // and not to the one being walked.
    for (const auto& work : std::exchange(Waiting(), {})) work();
}

bool ConversionGuard::Running() {
    return running > 0;
}

bool ConversionGuard::WorkWaiting() {
    return !Waiting().empty();
}

bool DeferUntilConversionEnds(std::function<void()> work) {
    if (!ConversionGuard::Running()) return false;
    AbortRequested = 1;
    Waiting().push_back(std::move(work));
    return true;
}

} // namespace tembrix
