/*
 * Runs posted jobs first in, first out on a single thread of its own or, without one, inside post
 * itself. In threaded mode the queue and the running and stopping flags share one mutex, with one
 * condition to wake the thread and another to announce that it is idle.
 */
#include "stage/background_worker.h"

#include <utility>

#include "stage/platform.h"

namespace stage {

bool BackgroundWorker::platformHasThreads() {
    return platform::hasThreads();
}

BackgroundWorker::BackgroundWorker(Mode mode, std::function<void()> atThreadEnd)
    : threaded_(mode == Mode::Thread || (mode == Mode::Platform && platformHasThreads())),
      atThreadEnd_(std::move(atThreadEnd)) {
    if (threaded_) thread_ = std::thread([this] { run(); });
}

BackgroundWorker::~BackgroundWorker() {
    if (!threaded_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Jobs still queued run before the join returns, since run() leaves only once the queue is
        // empty.
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void BackgroundWorker::post(std::function<void()> job) {
    if (!threaded_) {
        job();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void BackgroundWorker::wait() {
    if (!threaded_) return;
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough: a job leaves it before it runs, and running_ covers that time.
    idle_.wait(lock, [this] { return jobs_.empty() && !running_; });
}

bool BackgroundWorker::busy() {
    if (!threaded_) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return !jobs_.empty() || running_;
}

void BackgroundWorker::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {  // stopping, and everything posted has run
            lock.unlock();
            if (atThreadEnd_) atThreadEnd_();
            return;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        // Unlocked so that others, and the job itself, can post while it runs.
        lock.unlock();
        job();
        lock.lock();
        running_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}

}  // namespace stage
