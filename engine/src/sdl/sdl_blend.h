#pragma once
// Blend functions as SDL blend modes: the one place that maps them, for the render
// context (and the benchmarks that submit the same draw calls bare).
#include <SDL.h>

#include "stage/render.h"

namespace stage {

// The exact mode: the two common functions by name, any other composed from its factors
// (a renderer may refuse a composed mode).
SDL_BlendMode sdlBlendMode(BlendFunc b);
// The mode closest to a blend function that the renderer cannot do exactly.
SDL_BlendMode sdlFallbackBlendMode(BlendFunc b);

}  // namespace stage
