#pragma once
// Room in a texture that no sheet frame reaches, for a small picture to share the
// texture with the frames it is drawn among (see TextureCache::lodgeIn).
#include <cstdint>
#include <optional>
#include <vector>

#include "stage/texture.h"

namespace stage {

struct TexelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The top-left of a `w` × `h` rectangle inside a `width` × `height` texture that keeps a
// texel of space from every one of `taken`: a frame drawn with filtering reads up to a
// texel beyond its rectangle, so nothing may be written there. The first such place in
// rows from the top, then from the left; none when there is no room.
std::optional<TexelRect> findFreeRoom(int width, int height, const std::vector<TexelRect>& taken,
                                      int w, int h);

// The rectangles of the texture that the frames of the loaded sheets show (a turned
// frame's as stored, turned).
std::vector<TexelRect> frameRectsOn(const Texture* texture);

// Gives back the room of the picture kept at texel (x, y) of the host with this id, once
// the picture goes: another may be kept there then.
void releaseRoom(uint64_t hostId, int x, int y);

}  // namespace stage
