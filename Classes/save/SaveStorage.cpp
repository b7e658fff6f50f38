/*
 * Passes the save's replacement and the folder's lock on to stage, and turns a recorded failure
 * into one line of text. Neither function tries again: the error number or lock result goes back
 * to the caller, who decides whether saving goes on.
 */
#include "save/SaveStorage.h"

#include <cstdio>
#include <cstring>

namespace common {

namespace {

// The line a failed replacement prints, naming the save and the step that failed.
std::string failureLine(const std::string& path, size_t length, const stage::Replacement& failed) {
    const std::string head = "writeFileData(" + path + ") error ";
    switch (failed.failedStep) {
        case stage::DiskStep::CreateTemporary:
            return head + "fopen fail \n ";
        case stage::DiskStep::Rename:
            return head + "rename fail: " + std::strerror(failed.error) + " \n ";
        case stage::DiskStep::SyncFolder:
            return head + "folder sync fail: " + std::strerror(failed.error) + " \n ";
        // With length 100, a failure after 40 bytes prints 40, and one after all 100 prints 0.
        default:
            // Nothing is known to be on the disk unless all of it was written and synced.
            return head + "writed size(" +
                   std::to_string(failed.written == length ? 0 : static_cast<int>(failed.written)) +
                   ") < len(" + std::to_string(static_cast<int>(length)) + ") \n ";
    }
}

}  // namespace

int replaceSaveFile(const std::string& path, const char* data, size_t length, std::string* report) {
    const stage::Replacement done = stage::replaceFileDurably(path, data, length);
    if (done.error == 0) return 0;
    const std::string line = failureLine(path, length, done);
    // Appended, so text already in report survives; SaveWriter passes a string here so that the
    // line can be printed later, on the game's thread.
    if (report) {
        *report += line;
    } else {
        std::fputs(line.c_str(), stdout);
    }
    return done.error;
}

stage::FolderLock::Result lockSaveFolder(stage::FolderLock& lock, const std::string& lockPath) {
    const stage::FolderLock::Result result = lock.acquire(lockPath);
    const stage::FolderLock::Failure& failure = lock.failure();
    // A folder held by another is returned without a line, as is a failure that names no path.
    if (result == stage::FolderLock::Result::Unavailable && !failure.path.empty())
        std::printf("lock(%s) error: %s \n ", failure.path.c_str(), std::strerror(failure.error));
    return result;
}

}  // namespace common
