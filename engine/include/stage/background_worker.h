#pragma once
// Runs jobs one after another, in the order they were posted, away from the caller: on a
// thread of its own where the platform has threads, and inline (at once, on the caller's
// thread, before post returns) where it has none, as in the browser build. The caller sees
// the same interface either way: after wait() returns every job posted so far has run, and
// what the jobs wrote is visible to the caller.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace stage {

class BackgroundWorker {
  public:
    enum class Mode {
        Platform,  // a thread where the platform has threads, else inline
        Thread,    // a thread (tests; only where the platform has threads)
        Inline,    // inline everywhere (tests of the browser's way on the desktop)
    };

    // `atThreadEnd` runs last on the worker's thread, when it has one (to free what a
    // library keeps per thread).
    explicit BackgroundWorker(Mode mode = Mode::Platform, std::function<void()> atThreadEnd = {});
    ~BackgroundWorker();  // runs what was posted, then ends the thread
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    void post(std::function<void()> job);
    // Until every job posted so far has run.
    void wait();
    // Whether a job posted so far has not finished yet.
    bool busy();
    bool threaded() const { return threaded_; }

    // Whether this platform runs threads (the browser build does not).
    static bool platformHasThreads();

  private:
    void run();

    bool threaded_ = false;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool running_ = false;  // a job is being run
    bool stopping_ = false;
    std::function<void()> atThreadEnd_;
    std::thread thread_;
};

}  // namespace stage
