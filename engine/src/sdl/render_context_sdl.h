#pragma once
// The render context on SDL_Renderer: triangles go through SDL_RenderGeometry, a call per
// batch of one texture and blend function under one clip (see DrawBatcher for which draws
// share a batch).
#include <SDL.h>

#include <vector>

#include "sdl/draw_batcher_sdl.h"
#include "stage/render.h"
#include "stage/texture.h"

namespace stage {

// The off-screen picture for `world` (design points): the area's whole points with a
// margin of two for filtering, each side rounded up to a power of two so that texture
// coordinates moved to the smaller picture stay exact in floating point. The software
// renderer gets a picture of that size; a GPU the whole-area one, of which only this
// part is cleared and drawn (its rounding of vertices depends on the picture's size).
OffscreenArea smallOffscreenArea(const Rect& world, Size design);

// The pixels a clip to `world` (design points) keeps on a target of sx × sy pixels per
// point showing a design area `designHeight` points high, edges rounded as every clip's.
SDL_Rect clipPixels(const Rect& world, float sx, float sy, float designHeight);
// `pixels` cut to the innermost of `clips` (none: as they are). An empty result becomes a
// rectangle off the target: SDL takes a clip of no width for no clip at all.
SDL_Rect nestedClip(const SDL_Rect& pixels, const std::vector<SDL_Rect>& clips);

// The texture a draw of `texture` goes with: the sheet it is kept in (Texture::lodgeIn)
// when each of its triangles shows the picture's texels one to one on upright pixels
// (moved, not scaled or turned: drawn from the sheet those come out the very same), its
// texture coordinates then turned into the sheet's; else `texture`, vertices untouched.
Texture* drawnFrom(Texture* texture, SDL_Vertex* vertices, int vertexCount, const int* indices,
                   int indexCount);

class SdlRenderContext : public RenderContext {
  public:
    // Starts a frame on the renderer's current target of targetW × targetH pixels that
    // shows the design area of designW × designH points.
    void begin(SDL_Renderer* renderer, int targetW, int targetH, Size design);
    // Sends what is left in the batch.
    void finish();

    void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, BlendFunc blend) override;
    void pushClip(const Rect& world) override;
    void popClip() override;
    void beginOffscreen() override;
    OffscreenArea beginOffscreen(const Rect& area) override;
    Texture* endOffscreen() override;
    // Whether beginOffscreen(area) makes a picture of only the area (else the whole
    // design area, as beginOffscreen() does).
    void setSmallOffscreen(bool small) { smallOffscreen_ = small; }
    // Clips later drawing on the current target to a rectangle of its pixels.
    void pushPixelClip(const SDL_Rect& pixels);
    int drawCalls() const override { return drawCalls_; }
    // How draws are grouped into calls (reordered by default; one by one shows what a
    // frame looks like with no batching at all).
    void setBatching(DrawBatcher::Mode mode) { batches_.setMode(mode); }

  private:
    struct Target {
        SDL_Texture* texture;  // null: the frame's own target
        int width, height;
        std::vector<SDL_Rect> clips;
        float scaleX = 1, scaleY = 1;  // pixels per design point
        int originX = 0, originY = 0;  // design-area pixel at the target's top-left
    };
    void pushTarget(SDL_Texture* texture, int width, int height, const OffscreenArea& area,
                    bool clear = true);
    void appendTriangles(Texture* texture, const Vertex* vertices, int vertexCount,
                         const int* indices, int indexCount, BlendFunc blend);
    void flush();
    void send(const DrawBatch& batch);
    // Sets the renderer's clip to the current target's and lets later draws batch only
    // within it.
    void applyClip();
    Target& target() { return targets_.back(); }

    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frameTarget_ = nullptr;
    Size design_;
    std::vector<Target> targets_;
    DrawBatcher batches_;
    std::vector<SDL_Vertex> scratch_;  // a draw's vertices in target pixels
    int drawCalls_ = 0;
    bool smallOffscreen_ = false;
    bool softwareRenderer_ = false;
};

}  // namespace stage
