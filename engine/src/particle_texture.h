#pragma once
// The texture a particle description names or embeds, shared by every system made from
// the same description.
#include <cstdint>
#include <string>
#include <vector>

namespace stage {

class Texture;

// `textureFile` goes through the texture cache; `imageBytes` (an embedded picture) is
// decoded once per description. Null when there is no usable picture: the particles are
// then drawn as plain squares.
Texture* particleTexture(const std::string& plistFile, const std::string& textureFile,
                         const std::vector<uint8_t>& imageBytes);

}  // namespace stage
