#pragma once
// Asset and writable-directory access. Assets are read through SDL_RWops so they also
// read from a phone's package.
#include <cstdint>
#include <string>
#include <vector>

namespace stage {

class Files {
  public:
    static Files& instance();

    // Search path for assets: the project's assets/ folder unless set.
    void setAssetsDir(const std::string& dir);
    const std::string& getAssetsDir() const;
    // Absolute names are returned as they are; others are looked up in the assets dir.
    std::string fullPathForFilename(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Whole file; false (out emptied) when it cannot be read.
    bool readWhole(const std::string& name, std::vector<uint8_t>& out) const;
    std::string readText(const std::string& name) const;  // empty when missing

    // Writable directory, always ending in '/': SDL's per-user preference path unless
    // set. Created on first use, not again: a folder removed later stays removed.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;
    // Organisation and application names for the per-user preference path.
    void setApplicationName(const std::string& organisation, const std::string& application);
};

}  // namespace stage
