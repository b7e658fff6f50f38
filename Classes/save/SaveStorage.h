#pragma once
// The save file on the disk: reading it whole, replacing it so that a crash, a full disk
// or a second writer never leaves it half written, and the lock on the data folder that
// keeps a second copy of the game from writing into it.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace common {

// The steps of reading and replacing a file, as the fault hook sees them.
enum class SaveStep {
    Open,
    Read,
    CreateTemporary,
    Write,
    Sync,
    Close,
    Rename,
    SyncFolder,
    OpenLock,  // opening the lock file
    Lock,      // taking the advisory lock on it
};

// Test seam for the errors that only a failing disk gives (an I/O error in the middle of
// a read or a write, a sync that fails, a file system without working locks): when set,
// it is asked before each step with the file that the step works on, and a non-zero
// errno value makes the step fail as if the system had returned that error. Empty in the
// game. The save writer's steps run on its own thread: set the hook only while no save is
// being written (after common::flushSaves).
extern std::function<int(SaveStep step, const std::string& path)> saveFaultHook;

// Reads the whole file into `bytes`: 0 when it was read to its end, otherwise the errno
// of the failure (ENOENT: there is no such file). A read error is a failure, never a
// shorter file.
int readWholeFile(const std::string& path, std::vector<char>& bytes);

// Writes the bytes to a new temporary file beside `path`, with a name no other writer
// uses, syncs it, renames it over `path` and syncs the folder: the file holds its old or
// its new bytes whatever happens, and once this returns 0 a power cut cannot bring the
// old ones back. Otherwise returns the errno of the step that failed, says which on
// standard output (or into `report`, when given, for the caller to print), removes the
// temporary and leaves the old file as it was.
int replaceFile(const std::string& path, const char* data, size_t length,
                std::string* report = nullptr);

// Removes the temporary files that a copy of the game stopped in the middle of a save
// left beside `path`. Only safe while holding the folder's lock.
void removeStaleTemporaries(const std::string& path);

// The lock on a data folder: one holder at a time, until it releases it or ends. An
// advisory lock (flock) on the lock file; where the file system does not support flock,
// a second file beside it (lockPath + ".pid") made with O_CREAT | O_EXCL that holds the
// holder's process id, taken over only once that process is gone.
class FolderLock {
  public:
    enum class Result {
        Held,           // this process holds the lock now
        HeldByAnother,  // another process holds it
        Unavailable,    // no lock can be had at all (printed): the lock file cannot be
                        // opened, or neither kind of lock works there
    };

    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() { release(); }

    Result acquire(const std::string& lockPath);
    void release();
    bool held() const { return fd_ >= 0 || !pidPath_.empty(); }

  private:
    Result acquireByPidFile(const std::string& pidPath);
    int fd_ = -1;
    std::string pidPath_;  // the process-id file this process made and holds
};

}  // namespace common
