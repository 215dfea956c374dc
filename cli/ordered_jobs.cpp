/*
 * Workers take job indexes in rising order from a shared counter, run them outside the lock and
 * mark them ended. Wait blocks on that mark, or runs the job itself when there are no workers.
 */
#include "cli/ordered_jobs.h"

#include <algorithm>

namespace tembrix {

OrderedJobs::OrderedJobs(std::size_t count, unsigned threads, std::function<void(std::size_t)> job)
    : job_(std::move(job)), count_(count), ended_(count, false) {
    if (threads <= 1 || count <= 1) return;
    const std::size_t workers = std::min<std::size_t>(threads, count);
    // The threads are the last member, so all that Work uses is built before the first one starts.
    for (std::size_t i = 0; i < workers; ++i) threads_.emplace_back(&OrderedJobs::Work, this);
}

OrderedJobs::~OrderedJobs() {
    for (std::thread& thread : threads_) thread.join();
}

void OrderedJobs::Work() {
    for (;;) {
        std::size_t index = 0;
        {
            const std::lock_guard lock(mutex_);
            if (next_ == count_) return;
            index = next_++;
        }
        job_(index);
        {
            // Neighbouring vector<bool> elements share storage, so even different indexes need the
            // lock.
            const std::lock_guard lock(mutex_);
            ended_[index] = true;
        }
        jobEnded_.notify_all();
    }
}

void OrderedJobs::Wait(std::size_t index) {
    if (!Threaded()) {
        if (!ended_[index]) job_(index);
        ended_[index] = true;
        return;
    }
    std::unique_lock lock(mutex_);
    jobEnded_.wait(lock, [&] { return ended_[index]; });
}

} // namespace tembrix
