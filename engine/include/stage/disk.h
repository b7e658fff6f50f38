#pragma once
// The disk as a program that keeps the player's progress needs it: reading a file whole,
// replacing a file durably, and holding a folder's lock against a second copy.
// The program decides what to write and when; how the disk does it safely lives here.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stage {

// The steps of reading and replacing a file and of locking a folder, as the fault hook
// sees them.
enum class DiskStep {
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
// errno value makes the step fail as if the system had returned that error. Empty in a
// program. Steps may run on a writer's thread: set the hook only while no write is in
// hand.
extern std::function<int(DiskStep step, const std::string& path)> diskFaultHook;

// Which file a name leads to and the state it was last seen in: two looks at a path
// that give equal identities saw the same, unchanged file.
struct FileIdentity {
    int64_t device = 0, inode = 0, size = 0, modifiedSeconds = 0, modifiedNanos = 0;
    bool sameFile(const FileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
    bool operator==(const FileIdentity& other) const = default;
};
// Nothing when there is no such file (or it cannot be looked at).
std::optional<FileIdentity> identityOf(const std::string& path);

// Reads the whole file into `bytes`: 0 when it was read to its end, otherwise the errno
// of the failure (ENOENT: there is no such file). A read error is a failure, never a
// shorter file.
int readWholeFile(const std::string& path, std::vector<char>& bytes);

// What became of a replacement: `error` is 0 when it is done, otherwise the errno of
// `failedStep`. `written` counts the bytes that reached the temporary file before a
// failure in writing, syncing or closing it.
struct Replacement {
    int error = 0;
    DiskStep failedStep = DiskStep::CreateTemporary;
    size_t written = 0;
};

// Writes the bytes to a new temporary file beside `path`, with a name no other writer
// uses, syncs it, renames it over `path` and syncs the folder: the file holds its old or
// its new bytes whatever happens, and once this succeeds a power cut cannot bring the old
// ones back. A failure removes the temporary and leaves the old file as it was. Where the
// platform keeps the folder elsewhere (a browser's storage), a finished replacement is
// copied there too.
Replacement replaceFileDurably(const std::string& path, const char* data, size_t length);

// Removes the temporary files that a replacement of `path` stopped midway (its program
// killed, the power cut) left beside it. Only safe while holding the folder's lock.
void removeStaleTemporaries(const std::string& path);

// The lock on a data folder: one holder at a time, until it releases it or ends. Where
// the platform itself says who may write into its writable folder (a browser's tabs), it
// is asked first. Then an advisory lock (flock) on the lock file; where the file system
// does not support flock, a second file beside it (lockPath + ".pid") made exclusively
// that holds the holder's process id and its start time (an id the system gives again to
// another process does not match it), taken over only once that process is gone.
class FolderLock {
  public:
    enum class Result {
        Held,           // this process holds the lock now
        HeldByAnother,  // another process holds it
        Unavailable,    // no lock can be had at all (failure() says why): the lock file
                        // cannot be opened, or neither kind of lock works there
    };
    // Why the last acquire found no lock to be had: the file and the errno. Empty when
    // the platform's own storage could not be opened (it says so itself).
    struct Failure {
        std::string path;
        int error = 0;
    };

    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() { release(); }

    Result acquire(const std::string& lockPath);
    void release();
    bool held() const { return fd_ >= 0 || !pidPath_.empty(); }
    const Failure& failure() const { return failure_; }

    // Whether the file this lock holds is still the one at its path (the same device and
    // inode): false once the lock file or its folder was moved, removed or replaced, when
    // another copy could take a new lock there while this one still thinks itself alone.
    bool stillInPlace() const;

  private:
    Result acquireByPidFile(const std::string& pidPath);
    Result unavailable(const std::string& path, int error);
    int fd_ = -1;
    std::string lockPath_;  // the file whose identity is held: the lock or the pid file
    std::string pidPath_;   // the process-id file this process made and holds
    FileIdentity identity_;
    Failure failure_;
};

}  // namespace stage
