#include "sdl/sdl_font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "sdl/cached_file_sdl.h"
#include "stage/asset_error.h"
#include "stage/files.h"

namespace stage::sdl {

namespace {

struct FontFiles {
    // The fonts stay open for the whole run; they are closed when the program ends.
    ~FontFiles() {
        for (auto& [key, font] : fonts) TTF_CloseFont(font);
        fonts.clear();
        if (TTF_WasInit()) TTF_Quit();
    }

    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    std::set<std::string> reported;
};

FontFiles& files() {
    static FontFiles f;
    return f;
}

TTF_Font* openFont(const std::string& file, int size) {
    FontFiles& f = files();
    auto key = std::make_pair(file, size);
    auto it = f.fonts.find(key);
    if (it != f.fonts.end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        std::fprintf(stderr, "label: cannot start SDL_ttf: %s\n", TTF_GetError());
        return nullptr;
    }
    // Each size reads the file through its own stream, as glyphs are needed: the font
    // file (a whole CJK face) is never held in memory whole, only the blocks read lately,
    // shared by the sizes.
    SDL_RWops* rw = openCachedFile(Files::instance().fullPathForFilename(file));
    if (!rw) {
        if (f.reported.insert(file).second) reportAssetError(file, "the font cannot be read");
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFontIndexRW(rw, 1, size, 0);
    if (!font) {
        if (f.reported.insert(file).second)
            reportAssetError(file, std::string("not a font that can be opened: ") + TTF_GetError());
        return nullptr;
    }
    f.fonts[key] = font;
    return font;
}

}  // namespace

bool rasteriseText(const std::string& fontFile, int pixelSize, const std::string& utf8,
                   RasterText& out) {
    out = RasterText{};
    TTF_Font* font = openFont(fontFile, pixelSize < 1 ? 1 : pixelSize);
    if (!font) return false;
    if (utf8.empty()) {
        out.height = TTF_FontHeight(font);
        return true;
    }
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!rendered) {
        // A text of nothing but line breaks, or glyphs the font lacks entirely.
        out.height = TTF_FontHeight(font);
        return true;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(size_t(out.width) * out.height * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.rgba.data() + size_t(y) * out.width * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                    size_t(out.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace stage::sdl
