#include "stage/alpha_mask.h"

namespace stage {

AlphaMask AlphaMask::fromRGBA(const uint8_t* pixels, int width, int height, int pitch,
                              uint8_t threshold) {
    AlphaMask mask;
    if (!pixels || width <= 0 || height <= 0 || pitch < width * 4) return mask;
    mask.width_ = width;
    mask.height_ = height;
    const size_t count = size_t(width) * size_t(height);
    mask.bits_.assign((count + 63) / 64, 0);
    // Every picture with see-through pixels is read whole once (the item sheet is 2.6
    // million pixels): the bits gather in a word that is stored when it is full.
    uint64_t* words = mask.bits_.data();
    uint64_t word = 0;
    size_t bit = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* alpha = pixels + size_t(y) * size_t(pitch) + 3;
        for (int x = 0; x < width; ++x, ++bit) {
            word |= uint64_t(alpha[size_t(x) * 4] >= threshold) << (bit % 64);
            if (bit % 64 == 63) {
                words[bit / 64] = word;
                word = 0;
            }
        }
    }
    if (bit % 64 != 0) words[bit / 64] = word;
    return mask;
}

bool AlphaMask::isOpaque(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    const size_t bit = size_t(y) * size_t(width_) + size_t(x);
    return (bits_[bit / 64] >> (bit % 64)) & 1u;
}

}  // namespace stage
