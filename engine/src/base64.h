#pragma once
// Base64 (standard and URL-safe alphabets) as found in property lists: whitespace is
// skipped and decoding stops at the first '='.
#include <cstdint>
#include <string_view>
#include <vector>

namespace stage {

std::vector<uint8_t> decodeBase64(std::string_view text);

}  // namespace stage
