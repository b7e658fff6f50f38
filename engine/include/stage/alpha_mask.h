#pragma once
// One bit per texel of a picture: is the pixel there solid enough to take a tap?
// Made from the decoded pixels when a texture is created and kept by the texture for its
// whole life, so hit tests work after the decoded pixels themselves are gone.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace stage {

class AlphaMask {
  public:
    // A pixel whose alpha is below this counts as see-through: soft edges and faint
    // shadows do not catch taps meant for what lies behind them.
    static constexpr uint8_t kOpaqueAlpha = 64;

    AlphaMask() = default;
    // `pixels`: 32-bit RGBA (alpha in the fourth byte), rows from the top, `pitch` bytes
    // apart. An empty mask when the arguments describe no pixels.
    static AlphaMask fromRGBA(const uint8_t* pixels, int width, int height, int pitch,
                              uint8_t threshold = kOpaqueAlpha);
    // A mask with every texel see-through, to be filled a band of rows at a time by
    // `markRows` (a picture read in bands is never whole in memory).
    static AlphaMask clear(int width, int height);
    // Marks the solid texels of rows [firstRow, firstRow + rows), given as RGBA `pitch`
    // bytes apart; rows outside the mask are ignored.
    void markRows(int firstRow, const uint8_t* pixels, int rows, int pitch,
                  uint8_t threshold = kOpaqueAlpha);

    bool empty() const { return width_ <= 0 || height_ <= 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Texel (x, y), y from the picture's top; false outside the picture.
    bool isOpaque(int x, int y) const;
    size_t byteSize() const { return bits_.size() * sizeof(uint64_t); }
    // The same size and the same texels solid (bits past the last texel are never set).
    bool operator==(const AlphaMask& o) const {
        return width_ == o.width_ && height_ == o.height_ && bits_ == o.bits_;
    }

  private:
    int width_ = 0, height_ = 0;
    std::vector<uint64_t> bits_;  // row-major, bit (y * width + x)
};

}  // namespace stage
