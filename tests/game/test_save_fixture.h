#pragma once
// Helpers shared by the save tests: a fresh save folder per test and the faults that a
// real file system here can be made to give.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "save/SaveStorage.h"
#include "save/common.h"
#include "stage/files.h"
#include "stage/message_box.h"

namespace save_test {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

inline const char* const kSave = "duv_data.bin";

// A fresh folder under the temporary directory, named after the running test.
inline fs::path makeTestFolder(const std::string& tag) {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '_';
    const fs::path dir = fs::temp_directory_path() /
                         ("sharp-eyes-" + tag + "-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline Bytes readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A folder inside `base` whose path is exactly `length` characters long, made of nested
// folders of at most 200 characters each (the longest name a folder may have is 255).
inline fs::path folderWithPathLength(const fs::path& base, size_t length) {
    fs::path dir = base;
    while (dir.string().size() < length) {
        const size_t left = length - dir.string().size() - 1;  // one for the slash
        // Never leave one character: it would be only the next slash.
        const size_t part = left > 200 ? (left - 200 == 1 ? 150 : 200) : left;
        dir /= std::string(part, 'd');
    }
    fs::create_directories(dir);
    return dir;
}

// The longest path the system opens has PATH_MAX - 1 characters: a save folder whose
// save file fits exactly, while the temporary file beside it does not.
inline fs::path folderTooLongForTheTemporary(const fs::path& base) {
    return folderWithPathLength(base, PATH_MAX - 1 - std::string("/duv_data.bin").size());
}

// No file of the process may be larger than `bytes` while this lives: the kernel refuses
// the bytes past it as a full disk refuses them (EFBIG instead of ENOSPC).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);  // the error, not the signal
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

  private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

// The process may open no more files while this lives (EMFILE).
class NoMoreFiles {
  public:
    NoMoreFiles() {
        getrlimit(RLIMIT_NOFILE, &old_);
        rlimit none = old_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_NOFILE, &none);
    }
    ~NoMoreFiles() { setrlimit(RLIMIT_NOFILE, &old_); }

  private:
    rlimit old_{};
};

// Every message box shown since the test started: "TITLE: TEXT".
inline std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const stage::MessageRecord& m : stage::messageBoxRecord())
        out.push_back(m.title + ": " + m.text);
    return out;
}

}  // namespace save_test
