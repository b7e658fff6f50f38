// Reads a picture's size from its PNG or JPEG header, without decoding anything.
#include "picture_header.h"

#include <cstddef>

namespace stage {

namespace {

uint32_t bigEndian(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

bool pngSize(const std::vector<uint8_t>& b, uint32_t& width, uint32_t& height) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature, then the IHDR chunk: its length, its type, width and height.
    if (b.size() < 24) return false;
    for (size_t i = 0; i < 8; ++i)
        if (b[i] != kSignature[i]) return false;
    if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
    width = bigEndian(b, 16, 4);
    height = bigEndian(b, 20, 4);
    return true;
}

// A frame header (SOF0 to SOF15 but for the markers that share their range: DHT, JPG and
// DAC) holds the height and the width.
bool isFrameHeader(uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool jpegSize(const std::vector<uint8_t>& b, uint32_t& width, uint32_t& height) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return false;
        const uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        // Markers without a length: the start of a scan's restarts, TEM.
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // the end, or a scan before a frame
        const size_t length = bigEndian(b, at + 2, 2);
        if (length < 2) return false;
        if (isFrameHeader(marker)) {
            // Length (2), precision (1), height (2), width (2).
            if (at + 9 > b.size() || length < 7) return false;
            height = bigEndian(b, at + 5, 2);
            width = bigEndian(b, at + 7, 2);
            return true;
        }
        at += 2 + length;
    }
    return false;
}

}  // namespace

bool pictureSizeFromHeader(const std::vector<uint8_t>& bytes, uint32_t& width, uint32_t& height) {
    return pngSize(bytes, width, height) || jpegSize(bytes, width, height);
}

}  // namespace stage
