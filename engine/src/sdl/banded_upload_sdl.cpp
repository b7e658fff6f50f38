#include "sdl/banded_upload_sdl.h"

#include "png_bands.h"
#include "png_rows.h"

namespace stage::sdl {

SDL_Texture* decodePngIntoTexture(SDL_Renderer* renderer, const std::vector<uint8_t>& bytes,
                                  int& width, int& height, AlphaMask& mask) {
    constexpr int kBandRows = 32;
    SDL_Texture* texture = nullptr;
    PngRowsReader reader;
    reader.size = [&](int w, int h) {
        width = w;
        height = h;
        texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        return texture != nullptr;
    };
    reader.band = [&](int firstRow, const uint8_t* rgba, int rows) {
        const SDL_Rect band{0, firstRow, width, rows};
        return SDL_UpdateTexture(texture, &band, rgba, width * 4) == 0;
    };
    // A picture written in bands is inflated on several threads, its bands uploaded as
    // they come; anything it does not take, or that does not check out, is read again
    // from the start a few rows at a time.
    if (readPngBandsStreamed(bytes, reader, mask) == PngRows::Read) return texture;
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    const auto size = reader.size;
    reader.size = [&](int w, int h) {
        mask = AlphaMask::clear(w, h);
        return size(w, h);
    };
    const auto upload = reader.band;
    reader.band = [&](int firstRow, const uint8_t* rgba, int rows) {
        mask.markRows(firstRow, rgba, rows, width * 4);
        return upload(firstRow, rgba, rows);
    };
    if (readPngRows(bytes, kBandRows, reader) == PngRows::Read) return texture;
    if (texture) SDL_DestroyTexture(texture);
    mask = AlphaMask();
    return nullptr;
}

}  // namespace stage::sdl
