/*
 * Decodes a PNG a few rows at a time and hands each band to the caller's reader, so the whole
 * picture is never held decoded here. pngReadInBands judges from the header alone whether a file
 * qualifies; readPngRows does the decoding through libpng. Declined means the reader was told
 * nothing yet, Failed that it had already been given the size.
 */
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "png_rows.h"

namespace stage {

namespace {
constexpr uint32_t kLargestSide = 16384;

struct Source {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // The read position never passes the size, so the subtraction cannot wrap.
    if (source->bytes->size() - source->at < length) png_error(png, "the picture breaks off");
    std::memcpy(out, source->bytes->data() + source->at, length);
    source->at += length;
}

// libpng's own messages are not printed: a picture it fails on is decoded the usual way,
// which reports what is wrong.
void quietly(png_structp png, png_const_charp) {
    // libpng requires its error handler not to return; this jumps back to the setjmp in readAll.
    png_longjmp(png, 1);
}
void noWarning(png_structp, png_const_charp) {}

// Everything that must outlive a longjmp lives here, outside the function that jumps.
struct Reading {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t> band;
    std::vector<png_bytep> rows;
    ~Reading() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// The told flag is the caller's variable: a plain local changed after setjmp would have an
// indeterminate value once longjmp came back here.
PngRows readAll(Reading& r, Source& source, int bandRows, const PngRowsReader& reader, bool& told) {
    if (setjmp(png_jmpbuf(r.png))) return told ? PngRows::Failed : PngRows::Declined;
    png_set_read_fn(r.png, &source, readFromMemory);
    png_read_info(r.png, r.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(r.png, r.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    // Interlaced rows are complete only after the last pass, so they cannot be handed on band by
    // band.
    if (depth != 8 || colour != PNG_COLOR_TYPE_RGB_ALPHA || interlace != PNG_INTERLACE_NONE ||
        width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
        return PngRows::Declined;
    told = true;
    if (!reader.size(int(width), int(height))) return PngRows::Failed;
    const size_t pitch = size_t(width) * 4;
    r.band.resize(pitch * size_t(bandRows));
    r.rows.resize(size_t(bandRows));
    for (int i = 0; i < bandRows; ++i) r.rows[size_t(i)] = r.band.data() + pitch * size_t(i);
    for (int first = 0; first < int(height); first += bandRows) {
        // A height of 10 with bands of 4 gives counts of 4, 4 and 2.
        const int count = std::min(bandRows, int(height) - first);
        png_read_rows(r.png, r.rows.data(), nullptr, png_uint_32(count));
        // The same buffer is refilled for the next band, so the reader has to use or copy the rows
        // before it returns.
        if (!reader.band(first, r.band.data(), count)) return PngRows::Failed;
    }
    png_read_end(r.png, nullptr);
    return PngRows::Read;
}
}  // namespace

// The header is the signature, then IHDR: width, height, depth, colour type, compression,
// filter, interlace (big-endian words), as libpng reads it.
bool pngReadInBands(const std::vector<uint8_t>& bytes) {
    // Signature 8, chunk length 4, type 4, IHDR data 13 and checksum 4 make 33 bytes, so every
    // index read below is in range.
    if (bytes.size() < 33 || png_sig_cmp(bytes.data(), 0, 8) != 0) return false;
    if (std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return false;
    auto word = [&](size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
               uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
    };
    const uint32_t width = word(16), height = word(20);
    return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide &&
           bytes[24] == 8 && bytes[25] == PNG_COLOR_TYPE_RGB_ALPHA &&
           bytes[28] == PNG_INTERLACE_NONE;
}

PngRows readPngRows(const std::vector<uint8_t>& bytes, int bandRows, const PngRowsReader& reader) {
    if (bandRows < 1 || bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
        return PngRows::Declined;
    Reading r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietly, noWarning);
    if (!r.png) return PngRows::Declined;
    r.info = png_create_info_struct(r.png);
    if (!r.info) return PngRows::Declined;
    Source source{&bytes, 0};
    bool told = false;
    return readAll(r, source, bandRows, reader, told);
}

}  // namespace stage
