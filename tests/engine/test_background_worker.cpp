// The worker's last call on its thread: made once, on that thread, after every job posted
// has run; without a thread there is none to make it on.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "stage/background_worker.h"

namespace {

using stage::BackgroundWorker;

TEST(BackgroundWorker, TheCallAtTheThreadsEndComesOnceAfterEveryJob) {
    std::vector<int> order;
    std::thread::id jobsOn, endOn;
    {
        BackgroundWorker worker(BackgroundWorker::Mode::Thread, [&] {
            endOn = std::this_thread::get_id();
            order.push_back(0);
        });
        for (int job = 1; job <= 3; ++job)
            worker.post([&, job] {
                jobsOn = std::this_thread::get_id();
                order.push_back(job);
            });
    }  // ends the thread
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(endOn, jobsOn);
    EXPECT_NE(endOn, std::this_thread::get_id());

    bool called = false;
    {
        BackgroundWorker inline_(BackgroundWorker::Mode::Inline, [&] { called = true; });
        inline_.post([] {});
    }
    EXPECT_FALSE(called);
}

}  // namespace
