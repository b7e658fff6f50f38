// Files through SDL_RWops (so assets also read from a phone's package).
#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "stage/files.h"
#include "stage/platform.h"

#ifndef STAGE_DEFAULT_ASSETS_DIR
#define STAGE_DEFAULT_ASSETS_DIR "assets"
#endif

namespace stage {

namespace {
struct FilesState {
    std::string assetsDir = STAGE_DEFAULT_ASSETS_DIR;
    std::string writable;       // empty: SDL's preference path, looked up on first use
    bool writableMade = false;  // the folder was made (or found) once for this path
    std::string organisation = "stage";
    std::string application = "game";
};
// A static inside the function is built on the first call, so the state is ready even when another
// static object's constructor asks for it.
FilesState& state() {
    static FilesState s;
    return s;
}
std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}
}  // namespace

Files& Files::instance() {
    static Files files;
    return files;
}

void Files::setAssetsDir(const std::string& dir) {
    // Trailing slashes go because fullPathForFilename adds its own: "assets//" becomes "assets",
    // while a lone "/" stays.
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    state().assetsDir = d;
}

const std::string& Files::getAssetsDir() const {
    return state().assetsDir;
}

std::string Files::fullPathForFilename(const std::string& name) const {
    if (name.empty() || name.front() == '/') return name;
    return state().assetsDir + "/" + name;
}

bool Files::exists(const std::string& name) const {
    SDL_RWops* rw = SDL_RWFromFile(fullPathForFilename(name).c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

bool Files::readWhole(const std::string& name, std::vector<uint8_t>& out) const {
    out.clear();
    SDL_RWops* rw = SDL_RWFromFile(fullPathForFilename(name).c_str(), "rb");
    if (!rw) return false;
    Sint64 size = SDL_RWsize(rw);
    bool ok = true;
    if (size >= 0) {
        out.resize(size_t(size));
        // An empty file skips the read and still succeeds with no bytes; a read shorter than the
        // reported size fails, and `out` is then emptied rather than left half filled.
        size_t got = size ? SDL_RWread(rw, out.data(), 1, out.size()) : 0;
        ok = got == out.size();
    } else {
        // Streams without a known size: read in chunks.
        uint8_t chunk[4096];
        size_t got;
        while ((got = SDL_RWread(rw, chunk, 1, sizeof chunk)) > 0)
            out.insert(out.end(), chunk, chunk + got);
    }
    SDL_RWclose(rw);
    if (!ok) out.clear();
    return ok;
}

std::string Files::readText(const std::string& name) const {
    std::vector<uint8_t> bytes;
    // A file that cannot be read and an empty file both give an empty string; readWhole tells them
    // apart.
    if (!readWhole(name, bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

void Files::setWritablePath(const std::string& dir) {
    state().writable = dir.empty() ? "" : withSlash(dir);
    state().writableMade = false;
}

void Files::setApplicationName(const std::string& organisation, const std::string& application) {
    state().organisation = organisation;
    state().application = application;
}

std::string Files::getWritablePath() const {
    auto& s = state();
    if (s.writable.empty()) s.writable = platform::defaultWritableFolder();
    if (s.writable.empty()) {
        char* pref = SDL_GetPrefPath(s.organisation.c_str(), s.application.c_str());
        if (pref) {
            s.writable = withSlash(pref);
            SDL_free(pref);
        } else {
            s.writable = withSlash(std::filesystem::temp_directory_path().string());
        }
    }
    // Made once: a folder removed while the program runs is not its to make again (the
    // saves check that the folder they write into is the one they started with).
    if (!s.writableMade) {
        std::error_code ec;
        std::filesystem::create_directories(s.writable, ec);
        s.writableMade = true;
    }
    return s.writable;
}

}  // namespace stage
