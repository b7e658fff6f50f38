#pragma once
// A PNG decoded straight into a texture, a band of rows at a time.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "stage/alpha_mask.h"

namespace stage::sdl {

// A new static texture of `renderer` holding the PNG `bytes`, with `width`, `height` and
// the picture's `mask` of solid texels. Only a band of decoded rows is in memory at a
// time: a large picture is never whole beside the renderer's copy (a GPU driver's copy is
// all there from the start; the item sheet is 10 MB decoded). Null when the bytes are
// not a picture read this way, or could not be read: decode them whole instead.
SDL_Texture* decodePngIntoTexture(SDL_Renderer* renderer, const std::vector<uint8_t>& bytes,
                                  int& width, int& height, AlphaMask& mask);

}  // namespace stage::sdl
