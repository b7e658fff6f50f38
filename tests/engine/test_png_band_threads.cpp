// A PNG written in flushed bands, inflated on several threads, gives exactly the pixels and
// the mask of solid texels that the usual decode gives; whatever does not check out (a
// damaged band, a wrong checksum, a layout that lies, no layout at all) is left to the
// usual decode, which still decodes it right or fails as it always did.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "headless_stage.h"
#include "png_bands.h"
#include "sdl/banded_upload_sdl.h"
#include "sdl/sdl_display.h"
#include "stage/alpha_mask.h"
#include "stage/texture.h"

namespace {

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Picture {
    bool decoded = false;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top, no padding
};

// The usual decode, SDL_image's.
Picture decodedUsually(const std::vector<uint8_t>& bytes) {
    Picture p;
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    if (!loaded) return p;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    p.decoded = true;
    p.width = rgba->w;
    p.height = rgba->h;
    p.rgba.resize(size_t(p.width) * p.height * 4);
    for (int y = 0; y < p.height; ++y)
        std::memcpy(p.rgba.data() + size_t(y) * p.width * 4,
                    static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, size_t(p.width) * 4);
    SDL_FreeSurface(rgba);
    return p;
}

// Through the parallel reader alone, into rows with a pitch wider than a row.
Picture decodedInBands(const std::vector<uint8_t>& bytes, stage::AlphaMask& mask) {
    Picture p;
    std::vector<uint8_t> padded;
    int pitch = 0;
    const auto into = [&](int w, int h) {
        p.width = w;
        p.height = h;
        pitch = w * 4 + 12;
        padded.assign(size_t(pitch) * h, 0xcd);
        return stage::PngRowsDestination{padded.data(), pitch};
    };
    p.decoded = stage::readPngBandsWhole(bytes, into, mask);
    if (!p.decoded) return p;
    p.rgba.resize(size_t(p.width) * p.height * 4);
    for (int y = 0; y < p.height; ++y)
        std::memcpy(p.rgba.data() + size_t(y) * p.width * 4, padded.data() + size_t(y) * pitch,
                    size_t(p.width) * 4);
    return p;
}

// Through the streaming reader, which hands the bands on in any order; `buffers` counts
// the distinct band buffers it handed them in.
Picture streamedInBands(const std::vector<uint8_t>& bytes, stage::AlphaMask& mask,
                        stage::PngRows& result, size_t& buffers) {
    Picture p;
    std::set<const uint8_t*> seen;
    stage::PngRowsReader reader;
    reader.size = [&](int w, int h) {
        p.width = w;
        p.height = h;
        p.rgba.assign(size_t(w) * h * 4, 0xcd);
        return true;
    };
    reader.band = [&](int firstRow, const uint8_t* rgba, int rows) {
        seen.insert(rgba);
        std::memcpy(p.rgba.data() + size_t(firstRow) * p.width * 4, rgba,
                    size_t(rows) * p.width * 4);
        return true;
    };
    result = stage::readPngBandsStreamed(bytes, reader, mask);
    p.decoded = result == stage::PngRows::Read;
    buffers = seen.size();
    return p;
}

// What the engine's decode of a picture file gives (the software renderer's path).
Picture decodedByTheEngine(const std::vector<uint8_t>& bytes, stage::AlphaMask& mask) {
    Picture p;
    stage::Texture::Decoded decoded = stage::Texture::decodeFile(bytes, "picture.png");
    stage::Texture* t = stage::Texture::createFromDecoded(std::move(decoded), "picture.png");
    if (!t) return p;
    mask = t->alphaMask();
    SDL_Texture* texture = stage::sdl::textureFor(t->native());
    if (!texture) return p;
    p.width = t->getPixelsWide();
    p.height = t->getPixelsHigh();
    p.rgba = test_support::readTexture(stage::sdl::renderer(), texture, p.width, p.height);
    p.decoded = true;
    return p;
}

stage::AlphaMask maskOf(const Picture& p) {
    return stage::AlphaMask::fromRGBA(p.rgba.data(), p.width, p.height, p.width * 4);
}

// ---- A small PNG writer, as the asset tools write a picture in bands.

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void putChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& payload) {
    put32(out, uint32_t(payload.size()));
    const size_t start = out.size();
    out.insert(out.end(), tag, tag + 4);
    out.insert(out.end(), payload.begin(), payload.end());
    put32(out, uint32_t(crc32(0L, out.data() + start, uInt(out.size() - start))));
}

struct Chunk {
    std::string tag;
    std::vector<uint8_t> payload;
};

struct Encoding {
    int bandRows = 4;
    bool layoutChunk = true;
    int saidBandRows = 0;    // what the layout chunk says, when not bandRows
    int filteredRow = -1;    // a row written with filter 1 (each byte less the one to its left)
    bool flushBands = true;  // false: one stream cut at the bands' ends, nothing flushed
};

std::vector<Chunk> encodeChunks(const Picture& p, const Encoding& e) {
    std::vector<Chunk> chunks;
    std::vector<uint8_t> header;
    put32(header, uint32_t(p.width));
    put32(header, uint32_t(p.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunks.push_back({"IHDR", header});
    if (e.layoutChunk) {
        std::vector<uint8_t> layout;
        put32(layout, uint32_t(e.saidBandRows ? e.saidBandRows : e.bandRows));
        chunks.push_back({"baND", layout});
    }
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 9), Z_OK);
    const size_t stride = size_t(p.width) * 4;
    std::vector<uint8_t> out(compressBound(uLong((stride + 1) * p.height)) + 64);
    for (int first = 0; first < p.height; first += e.bandRows) {
        const int rows = std::min(e.bandRows, p.height - first);
        std::vector<uint8_t> raw;
        for (int y = first; y < first + rows; ++y) {
            const uint8_t* row = p.rgba.data() + y * stride;
            raw.push_back(y == e.filteredRow ? 1 : 0);
            for (size_t i = 0; i < stride; ++i)
                raw.push_back(y == e.filteredRow && i >= 4 ? uint8_t(row[i] - row[i - 4]) : row[i]);
        }
        const bool last = first + rows >= p.height;
        z.next_in = raw.data();
        z.avail_in = uInt(raw.size());
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        EXPECT_NE(deflate(&z, last ? Z_FINISH : (e.flushBands ? Z_FULL_FLUSH : Z_NO_FLUSH)),
                  Z_STREAM_ERROR);
        chunks.push_back({"IDAT", std::vector<uint8_t>(out.data(), z.next_out)});
    }
    deflateEnd(&z);
    chunks.push_back({"IEND", {}});
    return chunks;
}

std::vector<uint8_t> fileOf(const std::vector<Chunk>& chunks) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (const Chunk& c : chunks) putChunk(out, c.tag.c_str(), c.payload);
    return out;
}

// The file with one byte of chunk `index`'s payload changed, its CRC left as it was.
std::vector<uint8_t> damagedInFile(const std::vector<Chunk>& chunks, size_t index) {
    std::vector<uint8_t> bytes = fileOf(chunks);
    size_t at = 8;
    for (size_t i = 0; i < index; ++i) at += 12 + chunks[i].payload.size();
    bytes[at + 8 + chunks[index].payload.size() / 2] ^= 0x41;
    return bytes;
}

// A picture of soft and solid texels and smooth colour, so that deflate finds matches.
Picture fixture(int width, int height) {
    Picture p;
    p.decoded = true;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.rgba.insert(p.rgba.end(), {uint8_t(x * 9), uint8_t(y * 7), uint8_t((x + y) / 3),
                                         uint8_t((x * 5 + y * 3) % 7 ? 255 : 20 + x % 60)});
    return p;
}

class PngBandThreadsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_support::openHeadlessStage();
        threads_ = stage::pngBandThreads();
    }
    void TearDown() override {
        stage::setPngBandThreads(threads_);
        test_support::closeHeadlessStage();
    }
    // Every way the engine reads these bytes gives the usual decode's pixels and mask;
    // `inBands` says whether the parallel reader took them.
    void expectAsUsual(const std::vector<uint8_t>& bytes, bool inBands) {
        const Picture usual = decodedUsually(bytes);
        stage::AlphaMask mask;
        const Picture banded = decodedInBands(bytes, mask);
        EXPECT_EQ(banded.decoded, inBands);
        if (inBands && usual.decoded) {
            EXPECT_EQ(banded.width, usual.width);
            EXPECT_EQ(banded.height, usual.height);
            EXPECT_TRUE(banded.rgba == usual.rgba);
            EXPECT_TRUE(mask == maskOf(usual));
        }
        if (!inBands) {
            EXPECT_TRUE(mask.empty());
        }

        stage::AlphaMask streamedMask;
        stage::PngRows result{};
        size_t buffers = 0;
        const Picture streamed = streamedInBands(bytes, streamedMask, result, buffers);
        EXPECT_EQ(streamed.decoded, inBands);
        if (inBands && usual.decoded) {
            EXPECT_TRUE(streamed.rgba == usual.rgba);
            EXPECT_TRUE(streamedMask == maskOf(usual));
            // A few bands in hand at once, never the whole picture's.
            EXPECT_LE(buffers, size_t(stage::pngBandThreads() + 2));
        }

        stage::AlphaMask engineMask;
        const Picture engine = decodedByTheEngine(bytes, engineMask);
        ASSERT_EQ(engine.decoded, usual.decoded);
        if (usual.decoded) {
            EXPECT_TRUE(engine.rgba == usual.rgba);
            EXPECT_TRUE(engineMask == maskOf(usual));
        }

        // A GPU renderer's path reads it into its texture (here the software one's).
        int w = 0, h = 0;
        stage::AlphaMask uploadMask;
        SDL_Texture* t =
            stage::sdl::decodePngIntoTexture(stage::sdl::renderer(), bytes, w, h, uploadMask);
        if (inBands) {
            EXPECT_NE(t, nullptr);
        }
        if (t && usual.decoded) {
            EXPECT_TRUE(uploadMask == maskOf(usual));
        }
        if (t) SDL_DestroyTexture(t);
    }

  private:
    int threads_ = 1;
};

TEST_F(PngBandThreadsTest, TheGameSheetsInBandsDecodeAsUsualOnAnyNumberOfThreads) {
    const std::filesystem::path assets(SHARP_EYES_ASSETS_DIR);
    for (const char* sheet : {"wupin.png", "ui.png"}) {
        SCOPED_TRACE(sheet);
        const std::vector<uint8_t> bytes = fileBytes(assets / sheet);
        for (const int threads : {1, 3, 8}) {
            SCOPED_TRACE(threads);
            stage::setPngBandThreads(threads);
            expectAsUsual(bytes, true);
        }
    }
    // A small picture keeps one stream and is decoded as before.
    expectAsUsual(fileBytes(assets / "particle_glow.png"), false);
}

TEST_F(PngBandThreadsTest, SmallPicturesInBandsDecodeAsUsual) {
    stage::setPngBandThreads(4);
    struct Case {
        const char* what;
        int width, height, bandRows;
    };
    for (const Case& c : {
             Case{"bands whose texels fill whole words of the mask", 16, 19, 4},
             Case{"bands that share words of the mask", 13, 11, 3},
             Case{"one band", 9, 5, 5},
             Case{"more threads than bands", 30, 4, 2},
             Case{"rows of one texel", 1, 20, 6},
         }) {
        SCOPED_TRACE(c.what);
        Encoding e;
        e.bandRows = c.bandRows;
        expectAsUsual(fileOf(encodeChunks(fixture(c.width, c.height), e)), true);
    }
}

TEST_F(PngBandThreadsTest, WhatDoesNotCheckOutIsLeftToTheUsualDecode) {
    stage::setPngBandThreads(4);
    const Picture picture = fixture(16, 19);
    const std::vector<Chunk> good = encodeChunks(picture, Encoding{});
    const size_t firstIdat = 2;  // IHDR, baND, then a band per IDAT
    ASSERT_EQ(good[firstIdat].tag, "IDAT");
    const size_t lastIdat = good.size() - 2;

    auto changed = [&](auto change) {
        std::vector<Chunk> chunks = good;
        change(chunks);
        return fileOf(chunks);
    };
    auto encoded = [&](Encoding e) { return fileOf(encodeChunks(picture, e)); };
    Encoding noLayout;
    noLayout.layoutChunk = false;
    Encoding saysFewerRows;  // 19 rows: bands of 5 are four, as bands of 6 would be
    saysFewerRows.bandRows = 6;
    saysFewerRows.saidBandRows = 5;
    Encoding saysMoreRows;
    saysMoreRows.bandRows = 5;
    saysMoreRows.saidBandRows = 6;
    Encoding notFlushed;  // cut where the bands end, but one stream throughout
    notFlushed.flushBands = false;
    Encoding filtered;
    filtered.filteredRow = 9;
    std::vector<uint8_t> cut = encoded(Encoding{});
    cut.resize(cut.size() * 2 / 3);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"no layout chunk", encoded(noLayout)},
        {"a band's bytes damaged (its CRC wrong)", damagedInFile(good, firstIdat + 1)},
        {"a band's bytes damaged, its CRC made to match (the CRC is written again)",
         changed([&](std::vector<Chunk>& c) {
             std::vector<uint8_t>& band = c[firstIdat + 2].payload;
             band[band.size() / 2] ^= 0x10;
         })},
        {"a wrong adler32",
         changed([&](std::vector<Chunk>& c) { c[lastIdat].payload.back() ^= 0x01; })},
        {"a layout chunk saying fewer rows than the bands hold", encoded(saysFewerRows)},
        {"a layout chunk saying more rows than the bands hold", encoded(saysMoreRows)},
        {"bands not flushed", encoded(notFlushed)},
        {"a row filtered", encoded(filtered)},
        {"a band missing", changed([&](std::vector<Chunk>& c) { c.erase(c.begin() + 3); })},
        {"a band split in two IDATs", changed([&](std::vector<Chunk>& c) {
             std::vector<uint8_t>& band = c[firstIdat].payload;
             Chunk second{"IDAT", std::vector<uint8_t>(band.begin() + 5, band.end())};
             band.resize(5);
             c.insert(c.begin() + long(firstIdat) + 1, second);
         })},
        {"another chunk among them", changed([&](std::vector<Chunk>& c) {
             c.insert(c.begin() + 2, Chunk{"tEXt", {'a', 0, 'b'}});
         })},
        {"the file cut off", cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectAsUsual(c.bytes, false);
    }
}

TEST_F(PngBandThreadsTest, AReaderThatStopsFailsTheStreamedReading) {
    const std::vector<uint8_t> bytes = fileOf(encodeChunks(fixture(16, 19), Encoding{}));
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        stage::setPngBandThreads(threads);
        stage::PngRowsReader stopAtSecondBand;
        int bands = 0;
        stopAtSecondBand.size = [](int, int) { return true; };
        stopAtSecondBand.band = [&](int, const uint8_t*, int) { return ++bands < 2; };
        stage::AlphaMask mask;
        EXPECT_EQ(stage::readPngBandsStreamed(bytes, stopAtSecondBand, mask),
                  stage::PngRows::Failed);
        EXPECT_EQ(bands, 2);
        EXPECT_TRUE(mask.empty());
    }
}

}  // namespace
