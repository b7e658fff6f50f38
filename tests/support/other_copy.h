#pragma once
// Another process that holds a folder's lock until it is let go, as a second running copy
// of the game does: the lock tests of the engine's disk and of the game's save share it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "stage/disk.h"

class OtherCopy {
  public:
    explicit OtherCopy(const std::string& lockPath) {
        int ready[2], stop[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(stop), 0);
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(stop[1]);
            stage::FolderLock lock;
            const char held = lock.acquire(lockPath) == stage::FolderLock::Result::Held;
            (void)!write(ready[1], &held, 1);
            char c;
            (void)!read(stop[0], &c, 1);  // until the parent closes its end
            _exit(0);
        }
        close(ready[1]);
        close(stop[0]);
        stop_ = stop[1];
        char held = 0;
        EXPECT_EQ(read(ready[0], &held, 1), 1);
        close(ready[0]);
        EXPECT_TRUE(held) << "the other copy took the lock";
    }
    ~OtherCopy() { quit(); }
    void quit() {
        if (pid_ <= 0) return;
        close(stop_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    int stop_ = -1;
};
