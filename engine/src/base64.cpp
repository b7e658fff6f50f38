/*
 * Turns Base64 text into bytes by gathering six bits per character and emitting a byte whenever
 * eight are there. Leftover bits at the end are dropped.
 */
#include "base64.h"

namespace stage {

std::vector<uint8_t> decodeBase64(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+' || c == '-') return 62;
        if (c == '/' || c == '_') return 63;
        return -1;
    };
    std::vector<uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        const int v = value(c);
        if (v < 0) continue;  // line breaks and spaces inside the data
        // For "TW" the values 19 and 22 make 1238 in 12 bits; shifted right by 4 that is 77, 'M',
        // with 4 bits left over.
        bits = (bits << 6) | uint32_t(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(uint8_t((bits >> count) & 0xff));
        }
    }
    return out;
}

}  // namespace stage
