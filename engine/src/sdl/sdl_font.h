#pragma once
// Text rasterisation with SDL2_ttf. Fonts are read through Files once per file and kept
// open per point size.
#include <cstdint>
#include <string>
#include <vector>

namespace stage::sdl {

struct RasterText {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // white glyphs, coverage in alpha, rows from the top
};

// Renders UTF-8 text ('\n' breaks lines) in the font file at the pixel size. An empty
// text gives width 0 and the font's line height. False (and a line on stderr) when the
// font cannot be opened.
bool rasteriseText(const std::string& fontFile, int pixelSize, const std::string& utf8,
                   RasterText& out);

}  // namespace stage::sdl
