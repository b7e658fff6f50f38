// Picture headers made byte by byte for the tests of picture limits.
#include "picture_bytes.h"

#include <cstddef>
#include <string>

namespace test_support {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

uint32_t crc32Of(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void putChunk(std::vector<uint8_t>& out, const std::string& tag,
              const std::vector<uint8_t>& payload) {
    put32(out, uint32_t(payload.size()));
    const size_t start = out.size();
    out.insert(out.end(), tag.begin(), tag.end());
    out.insert(out.end(), payload.begin(), payload.end());
    put32(out, crc32Of(out.data() + start, out.size() - start));
}

// A zlib stream holding `size` zero bytes in one stored block.
std::vector<uint8_t> storedZeros(uint16_t size) {
    std::vector<uint8_t> z = {0x78,
                              0x01,
                              0x01,
                              uint8_t(size),
                              uint8_t(size >> 8),
                              uint8_t(~size),
                              uint8_t(uint16_t(~size) >> 8)};
    z.insert(z.end(), size, 0);
    put32(z, (uint32_t(size) % 65521u) << 16 | 1u);  // Adler-32 of zeros: b = n, a = 1
    return z;
}

}  // namespace

std::vector<uint8_t> pngClaimingSize(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, no interlacing
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", storedZeros(64));
    putChunk(png, "IEND", {});
    return png;
}

std::vector<uint8_t> jpegClaimingSize(uint16_t width, uint16_t height) {
    std::vector<uint8_t> jpeg = {0xFF, 0xD8,
                                 // APP0 "JFIF", version 1.1, no density, no thumbnail
                                 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0,
                                 0};
    // SOF0: 8 bits, height, width, one component
    // Pushed byte by byte: GCC 12 warns falsely about inserting an initializer list at -O3.
    for (uint8_t byte :
         {uint8_t(0xFF), uint8_t(0xC0), uint8_t(0), uint8_t(11), uint8_t(8), uint8_t(height >> 8),
          uint8_t(height), uint8_t(width >> 8), uint8_t(width), uint8_t(1), uint8_t(1),
          uint8_t(0x11), uint8_t(0), uint8_t(0xFF), uint8_t(0xD9)})
        jpeg.push_back(byte);
    return jpeg;
}

}  // namespace test_support
