#include "SaveStorage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "stage/platform.h"

namespace common {

std::function<int(SaveStep step, const std::string& path)> saveFaultHook;

namespace {

// Each replacement writes to NAME + this + six characters that mkstemp picks.
const char* const kTemporaryMark = ".tmp.";
constexpr size_t kTemporaryRandomChars = 6;

// The error the fault hook injects into this step, or 0.
int injected(SaveStep step, const std::string& path) {
    return saveFaultHook ? saveFaultHook(step, path) : 0;
}

// Runs one system call unless the hook fails it first; -1 with errno set on failure.
template <class Call>
auto attempt(SaveStep step, const std::string& path, Call call) -> decltype(call()) {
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

// Writes all the bytes; the count written before an error.
size_t writeAll(int fd, const std::string& path, const char* data, size_t length, int& error) {
    size_t done = 0;
    while (done < length) {
        const ssize_t n =
            attempt(SaveStep::Write, path, [&] { return ::write(fd, data + done, length - done); });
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
    const int fd = attempt(SaveStep::SyncFolder, folder, [&] {
        return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    });
    if (fd < 0) return errno;
    const int synced = attempt(SaveStep::SyncFolder, folder, [&] { return ::fsync(fd); });
    const int error = synced < 0 ? errno : 0;
    ::close(fd);
    return error;
}

}  // namespace

int readWholeFile(const std::string& path, std::vector<char>& bytes) {
    bytes.clear();
    const int fd =
        attempt(SaveStep::Open, path, [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0) return errno;
    // Read to the end rather than trusting a size from seeking: whatever can be read is
    // exactly what the buffer holds.
    int error = 0;
    char chunk[4096];
    for (;;) {
        const ssize_t n =
            attempt(SaveStep::Read, path, [&] { return ::read(fd, chunk, sizeof chunk); });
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

int replaceFile(const std::string& path, const char* data, size_t length) {
    std::string temporary = path + kTemporaryMark + std::string(kTemporaryRandomChars, 'X');
    const int fd = attempt(SaveStep::CreateTemporary, path,
                           [&] { return ::mkostemp(temporary.data(), O_CLOEXEC); });
    if (fd < 0) {
        const int error = errno;
        std::printf("writeFileData(%s) error fopen fail \n ", path.c_str());
        return error;
    }
    int error = 0;
    const size_t written = writeAll(fd, temporary, data, length, error);
    if (!error && attempt(SaveStep::Sync, temporary, [&] { return ::fsync(fd); }) < 0)
        error = errno;
    // close is not retried: the descriptor is gone even when it reports an error.
    const int closeFault = injected(SaveStep::Close, temporary);
    if (::close(fd) < 0 && !error) error = errno;
    if (closeFault && !error) error = closeFault;
    if (error) {
        // Nothing is known to be on the disk unless all of it was written and synced.
        std::printf("writeFileData(%s) error writed size(%d) < len(%d) \n ", path.c_str(),
                    written == length ? 0 : static_cast<int>(written), static_cast<int>(length));
        ::unlink(temporary.c_str());
        return error;
    }
    if (attempt(SaveStep::Rename, temporary,
                [&] { return ::rename(temporary.c_str(), path.c_str()); }) < 0) {
        error = errno;
        std::printf("writeFileData(%s) error rename fail: %s \n ", path.c_str(),
                    std::strerror(error));
        ::unlink(temporary.c_str());
        return error;
    }
    if ((error = syncFolder(path)) != 0) {
        std::printf("writeFileData(%s) error folder sync fail: %s \n ", path.c_str(),
                    std::strerror(error));
        return error;
    }
    // The browser keeps its files in memory: this copies the folder to lasting storage.
    stage::platform::persistWritableFolder();
    return 0;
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

FolderLock::Result FolderLock::acquire(const std::string& lockPath) {
    release();
    // Where a lock file proves nothing (a browser tab: every tab has a folder of its own in
    // memory), the platform says whether this copy is the one that writes.
    switch (stage::platform::claimWritableFolder()) {
        case stage::platform::FolderClaim::Taken:
            break;
        case stage::platform::FolderClaim::TakenByAnother:
            return Result::HeldByAnother;
        case stage::platform::FolderClaim::Unavailable:
            return Result::Unavailable;
    }
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::printf("lock(%s) error: %s \n ", lockPath.c_str(), std::strerror(errno));
        return Result::Unavailable;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked < 0 && errno == EINTR);
    if (locked < 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Result::HeldByAnother;
        std::printf("lock(%s) error: %s \n ", lockPath.c_str(), std::strerror(error));
        return Result::Unavailable;
    }
    fd_ = fd;
    return Result::Held;
}

void FolderLock::release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace common
