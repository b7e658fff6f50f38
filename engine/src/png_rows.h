#pragma once
// Reads a PNG's rows a band at a time, so that a large picture's pixels never have to be
// whole in memory to reach their texture. Only what the desktop build can read this way
// (8-bit RGBA, not interlaced: every picture of the game) is taken; for anything else, and
// where no such reader is built (the web), it declines and the caller decodes as usual.
#include <cstdint>
#include <functional>
#include <vector>

namespace stage {

struct PngRowsReader {
    // Told the size first; false stops the reading.
    std::function<bool(int width, int height)> size;
    // Rows [firstRow, firstRow + rows), RGBA, `rows` × width × 4 bytes; false stops.
    std::function<bool(int firstRow, const uint8_t* rgba, int rows)> band;
};

enum class PngRows {
    Declined,  // not a picture this reader takes: nothing was told
    Read,      // every row was told
    Failed,    // the bytes broke off or were damaged, or a callback stopped it
};

PngRows readPngRows(const std::vector<uint8_t>& bytes, int bandRows, const PngRowsReader& reader);
// Whether `readPngRows` takes these bytes, judged by their header alone.
bool pngReadInBands(const std::vector<uint8_t>& bytes);

}  // namespace stage
