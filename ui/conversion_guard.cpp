/*
 * Links the living guards into a stack through outer_, and keeps deferred work until the outermost
 * guard is destroyed.
 */
#include "conversion_guard.h"

#include <utility>
#include <vector>

namespace tembrix {
namespace {

ConversionGuard* running = nullptr; // the innermost

std::vector<std::function<void()>>& Waiting() {
    static std::vector<std::function<void()>> work;
    return work;
}

} // namespace

ConversionGuard::ConversionGuard(StopSource& stop) : stop_(stop), outer_(running) {
    running = this;
}

ConversionGuard::~ConversionGuard() {
    running = outer_;
    if (running) return;
    // The list is emptied before the first item runs, so work that defers more adds to a fresh
    // list, not to the one being walked.
    for (const auto& work : std::exchange(Waiting(), {})) work();
}

bool ConversionGuard::Running() {
    return running != nullptr;
}

bool ConversionGuard::WorkWaiting() {
    return !Waiting().empty();
}

bool DeferUntilConversionEnds(std::function<void()> work) {
    if (!ConversionGuard::Running()) return false;
    for (ConversionGuard* guard = running; guard; guard = guard->outer_) guard->stop_.RequestStop();
    Waiting().push_back(std::move(work));
    return true;
}

} // namespace tembrix
