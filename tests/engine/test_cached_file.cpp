// A file read through a cache of its blocks gives the file's own bytes, however it is
// sought and read, and streams on one path share the blocks.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sdl/cached_file_sdl.h"

using namespace stage::sdl;

namespace {

class CachedFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = (std::filesystem::temp_directory_path() /
                 ("cached_file_" + std::to_string(::getpid()) + ".bin"))
                    .string();
        // More blocks than the cache holds, and a last block that is not whole.
        bytes_.resize(kBlockBytes * (kCachedBlocks + 8) + 123);
        for (size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = uint8_t((i * 7919) >> 3);
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes_.data()), std::streamsize(bytes_.size()));
    }
    void TearDown() override { std::filesystem::remove(path_); }

    std::vector<uint8_t> slice(size_t at, size_t n) const {
        at = std::min(at, bytes_.size());
        n = std::min(n, bytes_.size() - at);
        return {bytes_.begin() + long(at), bytes_.begin() + long(at + n)};
    }

    std::string path_;
    std::vector<uint8_t> bytes_;
};

TEST_F(CachedFileTest, ReadsGiveTheFilesBytesWhereverTheyFall) {
    SDL_RWops* rw = openCachedFile(path_);
    ASSERT_NE(rw, nullptr) << SDL_GetError();
    EXPECT_EQ(SDL_RWsize(rw), Sint64(bytes_.size()));
    const size_t end = bytes_.size();
    struct Case {
        const char* what;
        size_t at, length;
    };
    const Case cases[] = {
        {"the first bytes", 0, 10},
        {"within a block", 5000, 300},
        {"across a block's edge", kBlockBytes - 5, 10},
        {"over several blocks", 3 * kBlockBytes + 17, 5 * kBlockBytes},
        {"the last block, short", end - 100, 100},
        {"past the end", end - 20, 50},
        {"at the end", end, 10},
        {"nothing", 200, 0},
        {"back to the start after the end", 1, kBlockBytes},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(SDL_RWseek(rw, Sint64(c.at), RW_SEEK_SET), Sint64(c.at)) << c.what;
        std::vector<uint8_t> got(c.length);
        const size_t read = SDL_RWread(rw, got.data(), 1, c.length);
        got.resize(read);
        EXPECT_EQ(got, slice(c.at, c.length)) << c.what;
        EXPECT_EQ(SDL_RWtell(rw), Sint64(c.at + read)) << c.what;
    }
    // Reads count whole objects, and the position moves by those only.
    SDL_RWseek(rw, -10, RW_SEEK_END);
    uint32_t words[4] = {};
    EXPECT_EQ(SDL_RWread(rw, words, sizeof(uint32_t), 4), 2u);
    EXPECT_EQ(SDL_RWtell(rw), Sint64(end - 2));
    // Seeks from here and from the end; none before the start.
    EXPECT_EQ(SDL_RWseek(rw, -100, RW_SEEK_CUR), Sint64(end - 102));
    EXPECT_EQ(SDL_RWseek(rw, -5, RW_SEEK_END), Sint64(end - 5));
    EXPECT_EQ(SDL_RWseek(rw, -1, RW_SEEK_SET), -1);
    EXPECT_EQ(SDL_RWtell(rw), Sint64(end - 5));
    uint8_t one = 0;
    EXPECT_EQ(SDL_RWwrite(rw, &one, 1, 1), 0u);
    SDL_RWclose(rw);
}

TEST_F(CachedFileTest, StreamsOnOneFileShareItsBlocksAndKeepTheirOwnPlaces) {
    SDL_RWops* a = openCachedFile(path_);
    SDL_RWops* b = openCachedFile(path_);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::vector<uint8_t> got(100);
    SDL_RWseek(a, 1000, RW_SEEK_SET);
    ASSERT_EQ(SDL_RWread(a, got.data(), 1, 100), 100u);
    const size_t afterFirst = cachedFileBlockReads(path_);
    EXPECT_EQ(afterFirst, 1u);
    // The other stream starts at the start and finds the block held.
    ASSERT_EQ(SDL_RWread(b, got.data(), 1, 100), 100u);
    EXPECT_EQ(got, slice(0, 100));
    EXPECT_EQ(cachedFileBlockReads(path_), afterFirst);
    EXPECT_EQ(SDL_RWtell(a), 1100);
    // Reading every block once pushes the first out; it is read again, right.
    std::vector<uint8_t> all(bytes_.size());
    SDL_RWseek(b, 0, RW_SEEK_SET);
    ASSERT_EQ(SDL_RWread(b, all.data(), 1, all.size()), all.size());
    EXPECT_EQ(all, bytes_);
    const size_t afterAll = cachedFileBlockReads(path_);
    SDL_RWseek(a, 0, RW_SEEK_SET);
    ASSERT_EQ(SDL_RWread(a, got.data(), 1, 100), 100u);
    EXPECT_EQ(got, slice(0, 100));
    EXPECT_EQ(cachedFileBlockReads(path_), afterAll + 1);
    SDL_RWclose(a);
    SDL_RWclose(b);
    EXPECT_EQ(cachedFileBlockReads(path_), 0u);  // the last stream closed the file
    EXPECT_EQ(openCachedFile(path_ + ".missing"), nullptr);
}

}  // namespace
