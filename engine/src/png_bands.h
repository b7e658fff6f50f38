#pragma once
// Reads a PNG whose pixel data was written in bands on several threads at once. Our asset
// tools write every large picture that way: each band of rows ends with a full flush of the
// deflate stream (byte-aligned, the dictionary forgotten), so its bytes inflate without
// the bands before it, and sits in an IDAT chunk of its own; a private chunk before the
// first IDAT ("baND", a 4-byte big-endian count) says how many rows a band holds. Every
// other PNG reader still reads one stream.
//
// Only such a picture is taken (8-bit RGBA, not interlaced, every row with filter type 0,
// no chunk but IHDR, baND, IDAT and IEND), and only when everything checks out: every
// chunk's CRC, each band inflating to exactly its rows, the stream's adler32. Anything
// else is declined or fails, and the caller decodes the picture the usual way, which says
// what is wrong: no picture decodes differently from the usual way or fails where it does
// not. Where there are no threads (the web) nothing is taken.
#include <cstdint>
#include <functional>
#include <vector>

#include "png_rows.h"
#include "stage/alpha_mask.h"

namespace stage {

// Where a whole picture's rows go: RGBA, `pitch` bytes apart. Null pixels stop the reading.
struct PngRowsDestination {
    uint8_t* pixels = nullptr;
    int pitch = 0;
};

// The whole picture inflated straight into the rows `into(width, height)` gives, and its
// `mask` of solid texels, made band by band on the same threads. False when the bytes are
// not such a picture or do not check out: `mask` is left as it was, and the rows `into`
// gave hold nothing to use.
bool readPngBandsWhole(const std::vector<uint8_t>& bytes,
                       const std::function<PngRowsDestination(int width, int height)>& into,
                       AlphaMask& mask);

// The picture handed to `reader` (on the calling thread) a band at a time, the bands in
// any order, and its `mask`. Only a few bands' pixels are in memory at once. Declined:
// nothing was told. Failed: something did not check out (perhaps only at the end, after
// every band was told) or a callback stopped it; what was told is to be thrown away and
// `mask` is left as it was.
PngRows readPngBandsStreamed(const std::vector<uint8_t>& bytes, const PngRowsReader& reader,
                             AlphaMask& mask);

// How many threads inflate a picture's bands (the caller's among them); 1 inflates them
// one after the other on the caller's. For measuring: the default suits the platform.
int pngBandThreads();
void setPngBandThreads(int threads);

}  // namespace stage
