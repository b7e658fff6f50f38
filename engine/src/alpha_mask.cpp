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
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + size_t(y) * size_t(pitch);
        const size_t base = size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            if (row[x * 4 + 3] >= threshold) {
                const size_t bit = base + size_t(x);
                mask.bits_[bit / 64] |= uint64_t(1) << (bit % 64);
            }
        }
    }
    return mask;
}

bool AlphaMask::isOpaque(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    const size_t bit = size_t(y) * size_t(width_) + size_t(x);
    return (bits_[bit / 64] >> (bit % 64)) & 1u;
}

}  // namespace stage
