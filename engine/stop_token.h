#pragma once

#include <atomic>

namespace tembrix {

// Asks a running conversion to stop at its next check. A token only reads;
// whoever owns the source (a signal handler, a Cancel button, a test) sets
// it. The value is an int so that a signal handler can leave its number.
class StopSource {
public:
    static_assert(std::atomic<int>::is_always_lock_free, "a signal handler sets it");

    void RequestStop(int reason = 1) { reason_.store(reason == 0 ? 1 : reason, std::memory_order_relaxed); }
    void Reset() { reason_.store(0, std::memory_order_relaxed); }
    // 0 while no stop was asked for, else the reason given.
    int Reason() const { return reason_.load(std::memory_order_relaxed); }

    std::atomic<int>& Flag() { return reason_; }
    const std::atomic<int>& Flag() const { return reason_; }

private:
    std::atomic<int> reason_{0};
};

// What a conversion checks between steps. A default token never stops.
class StopToken {
public:
    StopToken() = default;
    explicit StopToken(const std::atomic<int>& flag) : flag_(&flag) {}
    StopToken(const StopSource& source) : flag_(&source.Flag()) {} // NOLINT: a source stands for its token

    bool StopRequested() const { return flag_->load(std::memory_order_relaxed) != 0; }

private:
    static inline const std::atomic<int> kNever{0};
    const std::atomic<int>* flag_ = &kNever;
};

} // namespace tembrix
