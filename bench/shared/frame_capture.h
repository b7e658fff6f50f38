#pragma once
// A frame's draw calls captured once from the scene tree, as the engine's SDL render
// context would send them (the same batches of texture and blend, the same vertices in
// window pixels, the same clip rectangles), and submitted again with nothing but SDL
// calls: the floor any renderer of the same frame pays.
#include <SDL.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "stage/render.h"
#include "stage/texture.h"

namespace stage {
class Node;
}

namespace bench {

struct CapturedBatch {
    stage::RefPtr<stage::Texture> texture;  // keeps the picture alive; null for flat colour
    SDL_Texture* sdlTexture = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    bool flatRectangle = false;  // one upright rectangle of one colour: a rectangle fill
    SDL_FRect box{};
    std::optional<SDL_Rect> clip;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

struct CapturedFrame {
    std::vector<CapturedBatch> batches;
    int triangles = 0;
    int offscreenPasses = 0;  // effects drawn off-screen, which a capture cannot replay

    // Draw calls that carry this texture.
    int callsWith(const stage::Texture* texture) const;
    // Draw calls by texture name ("" for flat colour).
    std::map<std::string, int> callsByTexture() const;
};

// Walks a scene's drawing as the stage would draw it now.
CapturedFrame captureScene(stage::Node& scene);

// One frame on the window: clear, every batch, present (what the stage's frame does
// around its scene walk).
void submitFrame(const CapturedFrame& frame);

// Draws the batches into an 800 × 480 picture, RGBA rows from the top, as the stage reads
// its frames back.
bool drawToPixels(const CapturedFrame& frame, std::vector<uint8_t>& rgba);

// Pixels that differ between two pictures of the same size; -1 when the sizes differ.
long countDifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

}  // namespace bench
