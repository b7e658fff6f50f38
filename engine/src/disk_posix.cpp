// The disk facility on the POSIX file calls, which both platforms speak: the desktop's
// own disk and the browser's in-memory folder. What differs between them (who may write
// into the writable folder, where a finished file is kept) comes through the platform seam.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "stage/disk.h"
#include "stage/platform.h"

namespace stage {

std::function<int(DiskStep step, const std::string& path)> diskFaultHook;

namespace {

// Each replacement writes to NAME + this + six characters that mkstemp picks.
const char* const kTemporaryMark = ".tmp.";
constexpr size_t kTemporaryRandomChars = 6;

// The error the fault hook injects into this step, or 0.
int injected(DiskStep step, const std::string& path) {
    return diskFaultHook ? diskFaultHook(step, path) : 0;
}

// Runs one system call unless the hook fails it first; -1 with errno set on failure.
template <class Call>
auto attempt(DiskStep step, const std::string& path, Call call) -> decltype(call()) {
    if (const int error = injected(step, path)) {
        errno = error;
        return -1;
    }
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileIdentity identityFrom(const struct stat& info) {
    return FileIdentity{static_cast<int64_t>(info.st_dev), static_cast<int64_t>(info.st_ino),
                        static_cast<int64_t>(info.st_size),
                        static_cast<int64_t>(info.st_mtim.tv_sec),
                        static_cast<int64_t>(info.st_mtim.tv_nsec)};
}

// Writes all the bytes; the count written before an error.
size_t writeAll(int fd, const std::string& path, const char* data, size_t length, int& error) {
    size_t done = 0;
    while (done < length) {
        const ssize_t n =
            attempt(DiskStep::Write, path, [&] { return ::write(fd, data + done, length - done); });
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

// A rename is only durable once the folder that holds the names is synced.
int syncFolder(const std::string& path) {
    const std::string folder = folderOf(path);
    const int fd = attempt(DiskStep::SyncFolder, folder, [&] {
        return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    });
    if (fd < 0) return errno;
    const int synced = attempt(DiskStep::SyncFolder, folder, [&] { return ::fsync(fd); });
    const int error = synced < 0 ? errno : 0;
    ::close(fd);
    return error;
}

// A process-id lock file still empty after this long lost its holder before the id was
// written.
constexpr long kUnwrittenPidFileSeconds = 10;

// flock's answers on a file system that has no such locks (some network and user-space
// file systems): the lock must be taken another way there.
bool lockingUnsupported(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS ||
           error == EINVAL;
}

const char* const kPidSuffix = ".pid";

// A small text file whole, or false when it cannot be read.
bool readText(const std::string& path, std::string& text) {
    std::vector<char> bytes;
    if (readWholeFile(path, bytes) != 0) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// The first line of a small system file, or empty.
std::string firstLineOf(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// What tells a process from a later one given the same id: its start time (in clock ticks
// since the machine started, the 22nd field of /proc/PID/stat) on this boot of the
// machine. Empty where the system does not say.
std::string processMark(long pid) {
    const std::string stat = firstLineOf("/proc/" + std::to_string(pid) + "/stat");
    // The command name in parentheses may hold spaces and parentheses of its own.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return "";
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int n = 3; n <= 22 && fields >> field; ++n) {
        if (n == 22) return field + "@" + firstLineOf("/proc/sys/kernel/random/boot_id");
    }
    return "";
}

// "PID MARK": the holder's process id and its mark (only the id where there is none).
std::string processIdLine() {
    const std::string mark = processMark(::getpid());
    return std::to_string(::getpid()) + (mark.empty() ? "" : " " + mark) + "\n";
}

// Whether the process named in a process-id lock file has ended. A file without a
// process id is one its holder is still writing, unless it has been so for long: a
// holder stopped between making it and writing it. A process that lives under the id but
// whose mark is not the file's is another one, the id used again: the holder is gone.
bool holderGone(const std::string& pidPath, const std::string& text) {
    char* end = nullptr;
    const long pid = std::strtol(text.c_str(), &end, 10);
    if (pid <= 0 || end == text.c_str()) {
        struct stat info {};
        if (::stat(pidPath.c_str(), &info) != 0) return false;
        return std::time(nullptr) - info.st_mtime > kUnwrittenPidFileSeconds;
    }
    std::string mark(end);
    mark.erase(0, mark.find_first_not_of(' '));
    mark.erase(std::min(mark.find('\n'), mark.size()));
    const std::string now = processMark(pid);
    // A file that names no mark (an older game's), or a system that gives none, is judged
    // by the id alone.
    if (!mark.empty() && !now.empty()) return mark != now;
    if (pid == ::getpid()) return false;  // this very process holds it
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return identityFrom(info);
}

int readWholeFile(const std::string& path, std::vector<char>& bytes) {
    bytes.clear();
    const int fd =
        attempt(DiskStep::Open, path, [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0) return errno;
    // Read to the end rather than trusting a size from seeking: whatever can be read is
    // exactly what the buffer holds.
    int error = 0;
    char chunk[4096];
    for (;;) {
        const ssize_t n =
            attempt(DiskStep::Read, path, [&] { return ::read(fd, chunk, sizeof chunk); });
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    if (error) bytes.clear();
    return error;
}

Replacement replaceFileDurably(const std::string& path, const char* data, size_t length) {
    Replacement result;
    std::string temporary = path + kTemporaryMark + std::string(kTemporaryRandomChars, 'X');
    const int fd = attempt(DiskStep::CreateTemporary, path,
                           [&] { return ::mkostemp(temporary.data(), O_CLOEXEC); });
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    int error = 0;
    result.written = writeAll(fd, temporary, data, length, error);
    result.failedStep = DiskStep::Write;
    if (!error && attempt(DiskStep::Sync, temporary, [&] { return ::fsync(fd); }) < 0) {
        error = errno;
        result.failedStep = DiskStep::Sync;
    }
    // close is not retried: the descriptor is gone even when it reports an error.
    const int closeFault = injected(DiskStep::Close, temporary);
    if (::close(fd) < 0 && !error) {
        error = errno;
        result.failedStep = DiskStep::Close;
    }
    if (closeFault && !error) {
        error = closeFault;
        result.failedStep = DiskStep::Close;
    }
    if (error) {
        // Nothing is known to be on the disk unless all of it was written and synced.
        ::unlink(temporary.c_str());
        result.error = error;
        return result;
    }
    if (attempt(DiskStep::Rename, temporary,
                [&] { return ::rename(temporary.c_str(), path.c_str()); }) < 0) {
        result.error = errno;
        result.failedStep = DiskStep::Rename;
        ::unlink(temporary.c_str());
        return result;
    }
    if ((result.error = syncFolder(path)) != 0) {
        result.failedStep = DiskStep::SyncFolder;
        return result;
    }
    // The browser keeps its files in memory: this copies the folder to lasting storage.
    platform::persistWritableFolder();
    return result;
}

void removeStaleTemporaries(const std::string& path) {
    const std::string prefix = nameOf(path) + kTemporaryMark;
    const std::string folder = folderOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() == prefix.size() + kTemporaryRandomChars && name.rfind(prefix, 0) == 0)
            ::unlink((folder + "/" + name).c_str());
    }
    ::closedir(dir);
}

FolderLock::Result FolderLock::unavailable(const std::string& path, int error) {
    failure_ = Failure{path, error};
    return Result::Unavailable;
}

FolderLock::Result FolderLock::acquire(const std::string& lockPath) {
    release();
    failure_ = Failure{};
    // Where a lock file proves nothing (a browser tab: every tab has a folder of its own in
    // memory), the platform says whether this copy is the one that writes.
    switch (platform::claimWritableFolder()) {
        case platform::FolderClaim::Taken:
            break;
        case platform::FolderClaim::TakenByAnother:
            return Result::HeldByAnother;
        case platform::FolderClaim::Unavailable:
            return Result::Unavailable;
    }
    const int fd = attempt(DiskStep::OpenLock, lockPath, [&] {
        return ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    });
    // Without its lock file the folder cannot be shared safely: a copy that could open it
    // would lock it and think itself alone.
    if (fd < 0) return unavailable(lockPath, errno);
    const int locked =
        attempt(DiskStep::Lock, lockPath, [&] { return ::flock(fd, LOCK_EX | LOCK_NB); });
    if (locked < 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Result::HeldByAnother;
        if (lockingUnsupported(error)) return acquireByPidFile(lockPath + kPidSuffix);
        return unavailable(lockPath, error);
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0) identity_ = identityFrom(info);
    fd_ = fd;
    lockPath_ = lockPath;
    return Result::Held;
}

FolderLock::Result FolderLock::acquireByPidFile(const std::string& pidPath) {
    const std::string mine = processIdLine();
    // A few rounds: a stale file moved aside may meet another copy doing the same.
    for (int round = 0; round < 3; ++round) {
        const int fd = ::open(pidPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const bool whole =
                ::write(fd, mine.data(), mine.size()) == static_cast<ssize_t>(mine.size());
            struct stat info {};
            const bool known = ::fstat(fd, &info) == 0;
            ::close(fd);
            if (!whole) {
                ::unlink(pidPath.c_str());
                break;
            }
            if (known) identity_ = identityFrom(info);
            pidPath_ = lockPath_ = pidPath;
            return Result::Held;
        }
        if (errno != EEXIST) break;
        std::string seen;
        if (!readText(pidPath, seen)) continue;  // gone in between: try again
        if (!holderGone(pidPath, seen)) return Result::HeldByAnother;
        // Its holder is gone. Move the file aside under a name of this process's own and
        // remove it only if it is still the file judged stale; a copy that took the lock
        // over in between keeps it.
        const std::string aside = pidPath + ".stale." + std::to_string(::getpid());
        if (::rename(pidPath.c_str(), aside.c_str()) != 0) continue;
        std::string moved;
        readText(aside, moved);
        if (moved != seen) {
            // A live copy's file: put it back, unless yet another copy holds the name now.
            (void)::link(aside.c_str(), pidPath.c_str());
            ::unlink(aside.c_str());
            return Result::HeldByAnother;
        }
        ::unlink(aside.c_str());
    }
    return unavailable(pidPath, errno ? errno : EIO);
}

bool FolderLock::stillInPlace() const {
    if (!held()) return false;
    const std::optional<FileIdentity> now = identityOf(lockPath_);
    return now && now->sameFile(identity_);
}

void FolderLock::release() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
    if (!pidPath_.empty()) {
        // Only this process's own file: a copy that took a stale lock over keeps its own.
        std::string held;
        if (readText(pidPath_, held) && held == processIdLine()) ::unlink(pidPath_.c_str());
        pidPath_.clear();
    }
    lockPath_.clear();
    identity_ = FileIdentity{};
}

}  // namespace stage
