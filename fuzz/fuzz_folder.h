#pragma once
// A scratch folder for a fuzz target that reads its input from a file, in memory when
// the system has a memory file system: the loaders sync what they write, and millions
// of syncs to a disk would take hours.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

// Made once per process and removed when it exits.
inline std::string makeFuzzFolder(const std::string& target) {
    namespace fs = std::filesystem;
    static fs::path dir;
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    const std::string prefix = "sharp-eyes-fuzz-" + target + "-";
    // What runs that did not end normally left behind (a crash skips the clean-up).
    for (const auto& entry : fs::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            fs::remove_all(entry.path(), ec);
    }
    dir = base / (prefix + std::to_string(getpid()));
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    });
    return dir.string();
}
