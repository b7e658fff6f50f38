#pragma once
// A scratch folder for a fuzz target that reads its input from a file, in memory when
// the system has a memory file system: the loaders sync what they write, and millions
// of syncs to a disk would take hours.
#include <unistd.h>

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
    dir = base / ("sharp-eyes-fuzz-" + target + "-" + std::to_string(getpid()));
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    });
    return dir.string();
}
