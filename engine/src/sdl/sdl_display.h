#pragma once
// SDL-side internals shared by the display, the render context and textures.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace stage {

// A texture's pixels are kept as a surface until the GPU copy is made on whatever
// renderer is open when the texture is first drawn. A decoded picture then lets its
// surface go (the renderer holds the pixels) and keeps only what it takes to decode it
// again should a later renderer need it: its file's name, or its encoded bytes when it
// came from memory. A texture made from pixels (text: small) keeps its surface.
struct NativeTexture {
    SDL_Surface* surface = nullptr;  // null for render targets and uploaded pictures
    std::string file;                // the picture file, read again through Files
    std::vector<uint8_t> encoded;    // or the picture's encoded bytes
    SDL_Texture* texture = nullptr;
    uint64_t generation = 0;    // of the renderer `texture` belongs to
    bool pooledTarget = false;  // an off-screen target that goes back to the pool
    // The host texture this picture's pixels were copied into (Texture::lodgeIn), and of
    // which renderer: a host made again does not have them.
    SDL_Texture* lodgedInto = nullptr;
    uint64_t lodgedGeneration = 0;
};

namespace sdl {
SDL_Renderer* renderer();       // null while the stage is closed
SDL_Window* window();           // null while the stage is closed
uint64_t rendererGeneration();  // changes every time a renderer is made
// Whether `renderer` draws in software (into pixels in memory rather than on a GPU).
bool isSoftware(SDL_Renderer* renderer);
// The GPU texture for drawing, made on first use; null without a renderer.
SDL_Texture* textureFor(NativeTexture* native);
// Off-screen render targets of the given size, reused from frame to frame (an effect
// that draws off-screen every frame would otherwise make a new one each time).
SDL_Texture* takeTarget(int width, int height);
void returnTarget(SDL_Texture* target);
// Targets returned and waiting to be taken again.
size_t spareTargets();
}  // namespace sdl

}  // namespace stage
