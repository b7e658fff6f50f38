// Feeds arbitrary bytes to the reader of pictures written in bands (the large sheets'
// layout), whole and streamed, on one thread and on several, and holds it to its promise:
// a picture it reads decodes exactly as the usual decoder (SDL_image) reads the same
// bytes, pixel for pixel, with the same mask of solid texels; what it does not read, it
// reads neither way, and the size it reads is the one the picture's header claims (which
// the engine judges a picture by before decoding it). Pictures are kept small so that a
// fuzzed size cannot run it out of memory.
#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "picture_header.h"
#include "png_bands.h"
#include "stage/alpha_mask.h"

namespace {

constexpr long kMaxPixels = 1 << 20;

// The same bytes through SDL_image, as RGBA rows; empty when it cannot decode them.
std::vector<uint8_t> usualDecode(const uint8_t* data, size_t size, int& width, int& height) {
    std::vector<uint8_t> rgba;
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) return rgba;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return rgba;
    width = s->w;
    height = s->h;
    rgba.resize(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + size_t(y) * width * 4,
                    static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch,
                    size_t(width) * 4);
    SDL_FreeSurface(s);
    return rgba;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    stage::setPngBandThreads(size % 2 == 0 ? 1 : 4);

    int width = 0, height = 0;
    std::vector<uint8_t> whole;
    stage::AlphaMask wholeMask;
    const bool wholeRead = stage::readPngBandsWhole(
        bytes,
        [&](int w, int h) -> stage::PngRowsDestination {
            fuzzCheck(w > 0 && h > 0, "a picture told has a size");
            if (long(w) * h > kMaxPixels) return {};
            width = w;
            height = h;
            whole.assign(size_t(w) * h * 4, 0);
            return {whole.data(), w * 4};
        },
        wholeMask);

    std::vector<uint8_t> streamed;
    std::vector<char> told;
    int streamedWidth = 0;
    stage::AlphaMask streamedMask;
    stage::PngRowsReader reader;
    reader.size = [&](int w, int h) {
        if (long(w) * h > kMaxPixels) return false;
        streamedWidth = w;
        streamed.assign(size_t(w) * h * 4, 0);
        told.assign(size_t(h), 0);
        return true;
    };
    reader.band = [&](int first, const uint8_t* rgba, int rows) {
        fuzzCheck(first >= 0 && rows > 0 && size_t(first) + size_t(rows) <= told.size(),
                  "a band lies inside the picture");
        for (int r = first; r < first + rows; ++r) {
            fuzzCheck(!told[size_t(r)], "every row is told once");
            told[size_t(r)] = 1;
        }
        std::memcpy(streamed.data() + size_t(first) * streamedWidth * 4, rgba,
                    size_t(rows) * streamedWidth * 4);
        return true;
    };
    const stage::PngRows streamedRead = stage::readPngBandsStreamed(bytes, reader, streamedMask);

    fuzzCheck((streamedRead == stage::PngRows::Read) == wholeRead,
              "read whole exactly when read in a stream");
    uint32_t headerWidth = 0, headerHeight = 0;
    const bool header = stage::pictureSizeFromHeader(bytes, headerWidth, headerHeight);
    if (!wholeRead) return 0;
    fuzzCheck(header && headerWidth == uint32_t(width) && headerHeight == uint32_t(height),
              "the size read is the one the header claims");
    for (char t : told) fuzzCheck(t, "a stream read tells every row");
    fuzzCheck(streamed == whole, "the stream's rows are the whole picture's");

    int usualWidth = 0, usualHeight = 0;
    const std::vector<uint8_t> usual = usualDecode(data, size, usualWidth, usualHeight);
    fuzzCheck(!usual.empty(), "what is read in bands the usual decoder reads too");
    fuzzCheck(usualWidth == width && usualHeight == height, "the same size as the usual decoder");
    fuzzCheck(usual == whole, "the same pixels as the usual decoder");
    const stage::AlphaMask usualMask =
        stage::AlphaMask::fromRGBA(usual.data(), width, height, width * 4);
    fuzzCheck(wholeMask == usualMask && streamedMask == usualMask,
              "the mask of solid texels the usual decode gives");
    return 0;
}
