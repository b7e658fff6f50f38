#pragma once
// The width and height a PNG or JPEG file says it has, read from its header alone: a
// picture is judged by its size before any of its pixels are allocated.
#include <cstdint>
#include <vector>

namespace stage {

// True with the size the header gives (PNG: the IHDR chunk; JPEG: the first frame
// header); false when the bytes are neither, or end before saying.
bool pictureSizeFromHeader(const std::vector<uint8_t>& bytes, uint32_t& width, uint32_t& height);

}  // namespace stage
