#pragma once
// The save file on the disk, through the engine's disk facility: replacing the save and
// locking its folder as the game means them, with the lines it prints when either fails.
#include <cstddef>
#include <string>

#include "stage/disk.h"

namespace common {

// Replaces the file at `path` durably (see stage::replaceFileDurably): 0 once the bytes
// are on the disk, otherwise the errno of the step that failed, after saying which on
// standard output (or into `report`, when given, for the caller to print).
int replaceSaveFile(const std::string& path, const char* data, size_t length,
                    std::string* report = nullptr);

// Takes the data folder's lock at `lockPath` into `lock`; where no lock can be had at all
// it prints why.
stage::FolderLock::Result lockSaveFolder(stage::FolderLock& lock, const std::string& lockPath);

}  // namespace common
