#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tembrix {

// Runs job(0) to job(count - 1) on up to `threads` threads of its own, each
// job once, and lets the caller wait for them in turn. With one thread, or
// one job, no thread is started: Wait(i) runs job i on the caller's thread.
class OrderedJobs {
public:
    OrderedJobs(std::size_t count, unsigned threads, std::function<void(std::size_t)> job);
    ~OrderedJobs(); // waits for the threads, which run every job
    OrderedJobs(const OrderedJobs&) = delete;
    OrderedJobs& operator=(const OrderedJobs&) = delete;

    // Whether the jobs run on threads of their own.
    bool Threaded() const { return !threads_.empty(); }

    // Returns once job `index` has ended.
    void Wait(std::size_t index);

private:
    void Work();

    std::function<void(std::size_t)> job_;
    std::size_t count_;
    std::size_t next_ = 0; // the next job no thread has taken
    std::vector<bool> ended_;
    std::mutex mutex_;
    std::condition_variable jobEnded_;
    std::vector<std::thread> threads_;
};

} // namespace tembrix
