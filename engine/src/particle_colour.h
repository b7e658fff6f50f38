#pragma once
// A colour channel of 0..1 as a byte, for particle colours.
#include <cstdint>

namespace stage {

// Below 0 is 0, above 1 is 255; NaN, which a broken list or a particle that lived no
// time at all can give, is 0 rather than a float-to-byte conversion out of range.
inline uint8_t unitToByte(float f) {
    return f > 0 ? (f < 1 ? uint8_t(f * 255.0f + 0.5f) : uint8_t(255)) : uint8_t(0);
}

}  // namespace stage
