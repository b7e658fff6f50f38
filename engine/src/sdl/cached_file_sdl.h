#pragma once
// A read-only file seen through a cache of its blocks, shared by every stream opened on the
// same path. A font face read glyph by glyph asks for small pieces all over a large file;
// from the disk each piece was a seek and a read. The cache holds at most kCachedBlocks
// blocks of kBlockBytes per file, the least recently read going first.
#include <SDL.h>

#include <cstddef>
#include <string>

namespace stage::sdl {

constexpr size_t kBlockBytes = 16 * 1024;
constexpr size_t kCachedBlocks = 32;

// A stream of its own (its own position) over the shared blocks; null (SDL_GetError says
// why) when the file cannot be opened. Closing the last stream of a path closes the file.
SDL_RWops* openCachedFile(const std::string& path);

// How many blocks of `path` were read from the file since it was first opened (for tests).
size_t cachedFileBlockReads(const std::string& path);

}  // namespace stage::sdl
