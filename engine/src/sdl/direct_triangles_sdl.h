#pragma once
// Textured triangles written straight into the software renderer's window pixels.
//
// SDL's software renderer fills a textured, blended triangle one pixel at a time through
// a general routine: every pixel of the triangle's bounding box is tested, its texel found
// with two 64-bit divisions and its colour taken apart and put together through the
// pixel formats. The round's picture is hundreds of turned item pictures, and this fill
// was most of a software frame. Here the same triangles are drawn with the very same
// integer arithmetic (the same vertex rounding, edge rule, texel choice and blending, so
// every pixel comes out bit for bit as SDL's), but only over each row's span inside the
// triangle and with the texel position carried from pixel to pixel.
#include <SDL.h>

namespace stage::sdl {

// Draws the `indexCount / 3` triangles of `indices` into `vertices` with `texture` on
// `renderer`'s current target, as SDL_RenderGeometry would, and returns how many of them
// it filled itself; -1 (and nothing drawn) where this cannot stand in for SDL: not the
// software renderer drawing on its window at a scale of one, a texture whose pixels
// cannot be read (only streaming textures can), a pixel format or blend mode not handled
// here. Pairs of triangles that SDL draws as an upright rectangle copy, and triangles
// whose corners differ in colour, are passed to SDL one by one in their place in the order.
int drawTrianglesDirect(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                        int vertexCount, const int* indices, int indexCount);

// The same on `surface`, which `renderer` (a software renderer) draws on when it has no
// target: its window's surface above; one given to SDL_CreateSoftwareRenderer, for
// pictures of other pixel formats.
int drawTrianglesOnSurface(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Texture* texture,
                           const SDL_Vertex* vertices, int vertexCount, const int* indices,
                           int indexCount);

}  // namespace stage::sdl
