#include "stage/alpha_mask.h"

#include <algorithm>

namespace stage {

AlphaMask AlphaMask::fromRGBA(const uint8_t* pixels, int width, int height, int pitch,
                              uint8_t threshold) {
    if (!pixels || width <= 0 || height <= 0 || pitch < width * 4) return AlphaMask();
    AlphaMask mask = clear(width, height);
    mask.markRows(0, pixels, height, pitch, threshold);
    return mask;
}

AlphaMask AlphaMask::clear(int width, int height) {
    AlphaMask mask;
    if (width <= 0 || height <= 0) return mask;
    mask.width_ = width;
    mask.height_ = height;
    const size_t count = size_t(width) * size_t(height);
    mask.bits_.assign((count + 63) / 64, 0);
    return mask;
}

void AlphaMask::markRows(int firstRow, const uint8_t* pixels, int rows, int pitch,
                         uint8_t threshold) {
    if (!pixels || firstRow < 0 || rows <= 0 || firstRow >= height_ || pitch < width_ * 4) return;
    rows = std::min(rows, height_ - firstRow);
    // Every picture with see-through pixels is read whole once (the item sheet is 2.6
    // million pixels): the bits gather in a word that is stored when it is full. A band
    // may start or end inside a word that its neighbour shares, so words are added to.
    // Where a whole word's 64 pixels lie in one row, they are gathered in one go, eight
    // at a time.
    uint64_t* words = bits_.data();
    uint64_t word = 0;
    size_t bit = size_t(firstRow) * size_t(width_);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* alpha = pixels + size_t(y) * size_t(pitch) + 3;
        for (int x = 0; x < width_;) {
            if (bit % 64 == 0 && width_ - x >= 64) {
                uint64_t whole = 0;
                for (int k = 0; k < 64; k += 8) {
                    const uint8_t* a = alpha + size_t(x + k) * 4;
                    const unsigned eight =
                        unsigned(a[0] >= threshold) | unsigned(a[4] >= threshold) << 1 |
                        unsigned(a[8] >= threshold) << 2 | unsigned(a[12] >= threshold) << 3 |
                        unsigned(a[16] >= threshold) << 4 | unsigned(a[20] >= threshold) << 5 |
                        unsigned(a[24] >= threshold) << 6 | unsigned(a[28] >= threshold) << 7;
                    whole |= uint64_t(eight) << k;
                }
                words[bit / 64] |= whole;
                x += 64;
                bit += 64;
                continue;
            }
            word |= uint64_t(alpha[size_t(x) * 4] >= threshold) << (bit % 64);
            if (bit % 64 == 63) {
                words[bit / 64] |= word;
                word = 0;
            }
            ++x;
            ++bit;
        }
    }
    if (bit % 64 != 0) words[bit / 64] |= word;
}

bool AlphaMask::isOpaque(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    const size_t bit = size_t(y) * size_t(width_) + size_t(x);
    return (bits_[bit / 64] >> (bit % 64)) & 1u;
}

}  // namespace stage
