#pragma once
// Picture files made by tests: headers that claim any size, for the limits a picture is
// held to before its pixels are allocated.
#include <cstdint>
#include <vector>

namespace test_support {

// A PNG (RGBA, 8 bits) whose header says width × height; its image data is one short
// row of zeros, so only a decoder that trusts the header allocates the whole picture.
std::vector<uint8_t> pngClaimingSize(uint32_t width, uint32_t height);
// A baseline JPEG's first markers (start, an APP0 segment, the frame header) saying
// width × height, then its end.
std::vector<uint8_t> jpegClaimingSize(uint16_t width, uint16_t height);

}  // namespace test_support
