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
enum class SaveStep { Open, Read, CreateTemporary, Write, Sync, Close, Rename, SyncFolder };

// Test seam for the errors that only a failing disk gives (an I/O error in the middle of
// a read or a write, a sync that fails): when set, it is asked before each step with the
// file that the step works on, and a non-zero errno value makes the step fail as if the
// system had returned that error. Empty in the game.
extern std::function<int(SaveStep step, const std::string& path)> saveFaultHook;

// Reads the whole file into `bytes`: 0 when it was read to its end, otherwise the errno
// of the failure (ENOENT: there is no such file). A read error is a failure, never a
// shorter file.
int readWholeFile(const std::string& path, std::vector<char>& bytes);

// Writes the bytes to a new temporary file beside `path`, with a name no other writer
// uses, syncs it, renames it over `path` and syncs the folder: the file holds its old or
// its new bytes whatever happens, and once this returns 0 a power cut cannot bring the
// old ones back. Otherwise returns the errno of the step that failed, prints it on
// standard output, removes the temporary and leaves the old file as it was.
int replaceFile(const std::string& path, const char* data, size_t length);

// Removes the temporary files that a copy of the game stopped in the middle of a save
// left beside `path`. Only safe while holding the folder's lock.
void removeStaleTemporaries(const std::string& path);

// An advisory lock (flock) on a lock file: one process holds it at a time, until it
// releases it or ends.
class FolderLock {
  public:
    enum class Result {
        Held,           // this process holds the lock now
        HeldByAnother,  // another process holds it
        Unavailable,    // the lock file cannot be opened or locked at all (printed)
    };

    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() { release(); }

    Result acquire(const std::string& lockPath);
    void release();
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace common
