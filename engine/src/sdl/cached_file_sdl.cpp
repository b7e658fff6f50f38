/*
 * Serves SDL streams from blocks of a file held in memory. Opening a path finds its live
 * SharedFile or makes one, and wraps it in an SDL_RWops whose callbacks reach a Stream with its
 * own position. A read walks over the blocks it touches, loading the missing ones. The streams own
 * the shared file together, so it closes with the last of them.
 */
#include "sdl/cached_file_sdl.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace stage::sdl {

namespace {

// One open file and the blocks read from it.
struct SharedFile {
    ~SharedFile() {
        if (file) SDL_RWclose(file);
    }
    struct Block {
        Sint64 index = -1;
        std::vector<uint8_t> bytes;
        uint64_t lastUse = 0;
    };
    SDL_RWops* file = nullptr;
    Sint64 size = 0;
    std::vector<Block> blocks;
    uint64_t uses = 0;
    size_t reads = 0;

    // The block `index`, read from the file if it is not held; null when it cannot be read.
    const Block* block(Sint64 index) {
        ++uses;
        for (Block& b : blocks)
            if (b.index == index) {
                b.lastUse = uses;
                return &b;
            }
        // A full cache reuses the block with the smallest lastUse. A new slot may move the others,
        // so a returned pointer holds only until the next call.
        Block* slot = nullptr;
        if (blocks.size() < kCachedBlocks) {
            slot = &blocks.emplace_back();
        } else {
            slot = &*std::min_element(
                blocks.begin(), blocks.end(),
                [](const Block& a, const Block& b) { return a.lastUse < b.lastUse; });
        }
        const Sint64 start = index * Sint64(kBlockBytes);
        // The last block can be shorter: in a file of 40000 bytes, block 2 starts at 32768 and
        // holds 7232.
        const size_t length = size_t(std::min<Sint64>(Sint64(kBlockBytes), size - start));
        // Cleared before the read, so that a failed read leaves no block listed under an index its
        // bytes no longer match.
        slot->index = -1;
        slot->bytes.resize(length);
        if (SDL_RWseek(file, start, RW_SEEK_SET) != start ||
            SDL_RWread(file, slot->bytes.data(), 1, length) != length)
            return nullptr;
        ++reads;
        slot->index = index;
        slot->lastUse = uses;
        return slot;
    }
};

// Weak pointers let a file close with its last stream; the expired entry stays until the path is
// opened again.
std::map<std::string, std::weak_ptr<SharedFile>>& openFiles() {
    static std::map<std::string, std::weak_ptr<SharedFile>> files;
    return files;
}

struct Stream {
    std::shared_ptr<SharedFile> file;
    Sint64 position = 0;
};

Stream* streamOf(SDL_RWops* rw) {
    return static_cast<Stream*>(rw->hidden.unknown.data1);
}

Sint64 streamSize(SDL_RWops* rw) {
    return streamOf(rw)->file->size;
}

Sint64 streamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    Stream* s = streamOf(rw);
    Sint64 from = 0;
    switch (whence) {
        case RW_SEEK_SET:
            from = 0;
            break;
        case RW_SEEK_CUR:
            from = s->position;
            break;
        case RW_SEEK_END:
            from = s->file->size;
            break;
        default:
            return SDL_SetError("cached file: unknown seek origin");
    }
    // A position past the end is accepted; streamRead then returns 0.
    if (offset < -from) return SDL_SetError("cached file: seek before the start");
    s->position = from + offset;
    return s->position;
}

size_t streamRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
    Stream* s = streamOf(rw);
    if (size == 0 || count == 0 || s->position >= s->file->size) return 0;
    const Sint64 left = s->file->size - s->position;
    // Rounded down to whole objects: with 10 bytes left and a size of 4, 8 are wanted.
    const size_t wanted = size_t(std::min<Sint64>(Sint64(size * count), left)) / size * size;
    auto* to = static_cast<uint8_t*>(out);
    size_t done = 0;
    while (done < wanted) {
        // A read may cross blocks: 10 bytes from position 16380 take 4 from block 0 and 6 from
        // block 1.
        const Sint64 at = s->position + Sint64(done);
        const SharedFile::Block* b = s->file->block(at / Sint64(kBlockBytes));
        if (!b) break;
        const size_t offset = size_t(at % Sint64(kBlockBytes));
        const size_t n = std::min(wanted - done, b->bytes.size() - offset);
        std::memcpy(to + done, b->bytes.data() + offset, n);
        done += n;
    }
    // Whole objects only, as a file read gives them.
    const size_t objects = done / size;
    // After a failed block, bytes of an unfinished object may already be in the output, but the
    // position does not count them.
    s->position += Sint64(objects * size);
    return objects;
}

size_t streamWrite(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("cached file: opened for reading only");
    return 0;
}

int streamClose(SDL_RWops* rw) {
    delete streamOf(rw);
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

SDL_RWops* openCachedFile(const std::string& path) {
    std::shared_ptr<SharedFile> shared = openFiles()[path].lock();
    if (!shared) {
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (!file) return nullptr;
        shared = std::make_shared<SharedFile>();
        shared->file = file;
        shared->size = SDL_RWsize(file);
        // Returning drops the only owner, whose destructor closes the file.
        if (shared->size < 0) return nullptr;
        openFiles()[path] = shared;
    }
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->size = streamSize;
    rw->seek = streamSeek;
    rw->read = streamRead;
    rw->write = streamWrite;
    rw->close = streamClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = new Stream{std::move(shared), 0};
    return rw;
}

size_t cachedFileBlockReads(const std::string& path) {
    // Looked up with find, since indexing would add an entry for an unknown path.
    auto it = openFiles().find(path);
    if (it == openFiles().end()) return 0;
    const std::shared_ptr<SharedFile> shared = it->second.lock();
    return shared ? shared->reads : 0;
}

}  // namespace stage::sdl
