/*
 * Decodes a PNG into a texture in bands. The size callback creates the texture and a clear mask,
 * which the band callback then fills, so size has to come first.
 */
#include "sdl/banded_upload_sdl.h"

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
        mask = AlphaMask::clear(w, h);
        texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        return texture != nullptr;
    };
    reader.band = [&](int firstRow, const uint8_t* rgba, int rows) {
        const SDL_Rect band{0, firstRow, width, rows};
        mask.markRows(firstRow, rgba, rows, width * 4);
        return SDL_UpdateTexture(texture, &band, rgba, width * 4) == 0;
    };
    if (readPngRows(bytes, kBandRows, reader) == PngRows::Read) return texture;
    // A failure after the size callback leaves a partly filled texture, so it is destroyed; width
    // and height keep what was written.
    if (texture) SDL_DestroyTexture(texture);
    mask = AlphaMask();
    return nullptr;
}

}  // namespace stage::sdl
