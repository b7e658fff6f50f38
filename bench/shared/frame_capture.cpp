/*
 * Records the draw batches of one scene frame so that they can be submitted again with bare SDL
 * calls, without visiting the scene. captureScene sends the scene through FrameRecorder, a render
 * context that draws nothing but converts, batches and copies what it is given into a
 * CapturedFrame. submitFrame replays that frame to the window; drawToPixels replays it into a
 * texture and reads it back, so that countDifferingPixels can compare two pictures. A captured
 * frame holds raw SDL textures, which belong to the renderer, so it must not outlive that renderer
 * or those textures.
 */
#include "shared/frame_capture.h"

#include <algorithm>
#include <cmath>

#include "sdl/draw_batcher_sdl.h"
#include "sdl/render_context_sdl.h"
#include "sdl/sdl_blend.h"
#include "sdl/sdl_display.h"
#include "stage/scene.h"
#include "stage/stage.h"

namespace bench {

namespace {

// The mode the render context sets for a blend function, found once per batch at capture
// time (the context composes it on every draw call; the bare submission only sets it).
SDL_BlendMode blendMode(SDL_Texture* texture, stage::BlendFunc b) {
    const SDL_BlendMode custom = stage::sdlBlendMode(b);
    if (b == stage::BlendFunc::alpha() || b == stage::BlendFunc::additive()) return custom;
    SDL_BlendMode old;
    // SDL refuses a composed mode that the renderer does not support, so the mode is tried on the
    // texture itself and the old one put back. Without a texture there is nothing to try it on,
    // and the fallback is used.
    if (texture && SDL_GetTextureBlendMode(texture, &old) == 0 &&
        SDL_SetTextureBlendMode(texture, custom) == 0) {
        SDL_SetTextureBlendMode(texture, old);
        return custom;
    }
    return stage::sdlFallbackBlendMode(b);
}

// A quad whose texture is turned a quarter (a rotated sheet frame): the render context
// draws it as four triangles around its centre, and so does the capture.
bool isQuarterTurnedQuad(const stage::Vertex* v, int vertexCount, const int* indices,
                         int indexCount) {
    // Two triangles sharing the diagonal from 1 to 2, which leaves 0 and 3 as opposite corners.
    static constexpr int kQuad[6] = {0, 1, 2, 2, 1, 3};
    if (vertexCount != 4 || indexCount != 6 || !std::equal(indices, indices + 6, kQuad))
        return false;
    // On a turned quad the edge from vertex 0 to vertex 1 runs along v alone: from (0.25, 0.5) to
    // (0.25, 0.75), du is 0 and dv is 0.25, so the answer is true. An edge with no length in the
    // texture gives false.
    const float du = std::fabs(v[1].u - v[0].u), dv = std::fabs(v[1].v - v[0].v);
    return du < 1e-6f && dv > 1e-6f;
}

// Batches carry the clip in force when they are flushed, not when their vertices arrive. Each
// change of clip and the end of the capture must therefore flush first.
class FrameRecorder : public stage::RenderContext {
  public:
    // The scales go from design units to output pixels: a 1600-pixel-wide output for a design
    // width of 800 gives sx_ = 2.
    FrameRecorder(int width, int height, stage::Size design)
        : sx_(float(width) / design.width),
          sy_(float(height) / design.height),
          designHeight_(design.height),
          width_(width),
          height_(height) {
        batches_.reset(SDL_Rect{0, 0, width_, height_});
    }

    CapturedFrame finish() {
        // Without this flush the batches still waiting in the batcher would be missing from the
        // frame.
        flush();
        return std::move(frame_);
    }

    void drawTriangles(stage::Texture* texture, const stage::Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, stage::BlendFunc blend) override {
        if (vertexCount <= 0 || indexCount <= 0) return;
        if (isQuarterTurnedQuad(vertices, vertexCount, indices, indexCount)) {
            stage::Vertex fan[5] = {vertices[0], vertices[1], vertices[2], vertices[3], {}};
            // Corners 0 and 3 are opposite, so their average is the centre, for the position and
            // the texture coordinates alike.
            fan[4].pos = (vertices[0].pos + vertices[3].pos) * 0.5f;
            fan[4].u = (vertices[0].u + vertices[3].u) * 0.5f;
            fan[4].v = (vertices[0].v + vertices[3].v) * 0.5f;
            // The centre takes the first corner's colour, which fits a quad of one colour.
            fan[4].color = vertices[0].color;
            // Four triangles round the rim in the order 0, 1, 3, 2, each closed by the centre,
            // vertex 4.
            static constexpr int kFan[12] = {0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4};
            append(texture, fan, 5, kFan, 12, blend);
            return;
        }
        append(texture, vertices, vertexCount, indices, indexCount, blend);
    }

    void pushClip(const stage::Rect& world) override {
        flush();
        // The new clip is worked out from the clips around it, so this comes before the push.
        const SDL_Rect r =
            stage::nestedClip(stage::clipPixels(world, sx_, sy_, designHeight_), clips_);
        clips_.push_back(r);
        batches_.reset(r);
    }

    void popClip() override {
        flush();
        // A pop without a matching push is ignored, and the area goes back to the whole output.
        if (!clips_.empty()) clips_.pop_back();
        batches_.reset(clips_.empty() ? SDL_Rect{0, 0, width_, height_} : clips_.back());
    }

    // Off-screen passes draw into pictures of their own; the play scene has none, and a
    // frame that has one is reported rather than replayed.
    void beginOffscreen() override {
        flush();
        // Only the number of passes is kept, and endOffscreen has no picture to return. Check
        // offscreenPasses before relying on a replay.
        ++frame_.offscreenPasses;
    }
    stage::Texture* endOffscreen() override {
        flush();
        return nullptr;
    }
    // Counts the batches flushed so far; draws still held by the batcher are not in it yet.
    int drawCalls() const override { return int(frame_.batches.size()); }

  private:
    // The same vertices in window pixels and the same batches as the render context.
    void append(stage::Texture* texture, const stage::Vertex* vertices, int vertexCount,
                const int* indices, int indexCount, stage::BlendFunc blend) {
        scratch_.clear();
        for (int i = 0; i < vertexCount; ++i) {
            const stage::Vertex& v = vertices[i];
            // The stage's y runs upward and SDL's downward, hence the flip: with a design height
            // of 480 and sy_ = 2, y = 100 becomes (480 - 100) * 2 = 760.
            scratch_.push_back(SDL_Vertex{
                SDL_FPoint{v.pos.x * sx_, (designHeight_ - v.pos.y) * sy_},
                SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a}, SDL_FPoint{v.u, v.v}});
        }
        // drawnFrom may name another texture than the one passed in, so its result is what the
        // batcher and drawsAlone must see.
        texture = stage::drawnFrom(texture, scratch_.data(), vertexCount, indices, indexCount);
        batches_.add(texture, blend, scratch_.data(), vertexCount, indices, indexCount,
                     stage::drawsAlone(texture, blend, scratch_.data(), vertexCount, indexCount));
    }

    void flush() {
        batches_.drain([this](const stage::DrawBatch& d) {
            CapturedBatch b;
            b.texture = d.texture;
            if (b.texture) {
                b.sdlTexture = stage::sdl::textureFor(b.texture->native());
                if (!b.sdlTexture) return;  // the context drops a batch it cannot draw
            }
            b.vertices = d.vertices;
            b.indices = d.indices;
            // Left unset when no clip is pushed, which drawBatches takes as no clipping at all.
            if (!clips_.empty()) b.clip = clips_.back();
            // isFlatRectangle comes last in the chain and is what fills b.box, so the box has a
            // meaning only when this flag is true.
            b.flatRectangle = !b.texture && d.blend == stage::BlendFunc::alpha() && d.draws == 1 &&
                              stage::isFlatRectangle(b.vertices.data(), int(b.vertices.size()),
                                                     int(b.indices.size()), b.box);
            b.blend = blendMode(b.sdlTexture, d.blend);
            // Counts triangles as submitted: a quarter-turned quad adds four, a plain one two.
            frame_.triangles += int(b.indices.size()) / 3;
            frame_.batches.push_back(std::move(b));
        });
    }

    float sx_, sy_, designHeight_;
    int width_, height_;
    std::vector<SDL_Rect> clips_;
    stage::DrawBatcher batches_;
    std::vector<SDL_Vertex> scratch_;
    CapturedFrame frame_;
};

void drawBatches(SDL_Renderer* renderer, const CapturedFrame& frame) {
    // Starts from the assumption that the renderer has no clip set, so callers clear it first.
    const SDL_Rect* clip = nullptr;
    for (const CapturedBatch& b : frame.batches) {
        const SDL_Rect* wanted = b.clip ? &*b.clip : nullptr;
        // This compares addresses, not rectangles. Each batch holds its own clip, so every clipped
        // batch sets it again, and only a run of unclipped ones skips the call.
        if (wanted != clip) {
            SDL_RenderSetClipRect(renderer, wanted);
            clip = wanted;
        }
        if (b.flatRectangle) {
            const SDL_Color c = b.vertices[0].color;
            // An opaque colour gives the same result without blending, so blending is turned off
            // for it.
            SDL_SetRenderDrawBlendMode(renderer,
                                       c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer, &b.box);
            continue;
        }
        // SDL_RenderGeometry takes its blend mode from the texture when there is one, and from the
        // renderer's draw state otherwise.
        if (b.sdlTexture)
            SDL_SetTextureBlendMode(b.sdlTexture, b.blend);
        else
            SDL_SetRenderDrawBlendMode(renderer, b.blend);
        SDL_RenderGeometry(renderer, b.sdlTexture, b.vertices.data(), int(b.vertices.size()),
                           b.indices.data(), int(b.indices.size()));
    }
    if (clip) SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace

int CapturedFrame::callsWith(const stage::Texture* texture) const {
    return int(std::count_if(batches.begin(), batches.end(), [&](const CapturedBatch& b) {
        // A null texture matches nothing, so untextured batches are not counted by this call.
        return texture && b.texture.get() == texture;
    }));
}

std::map<std::string, int> CapturedFrame::callsByTexture() const {
    std::map<std::string, int> calls;
    // Untextured batches are gathered under the empty name, and textures that share a name are
    // counted together.
    for (const CapturedBatch& b : batches) ++calls[b.texture ? b.texture->getName() : ""];
    return calls;
}

CapturedFrame captureScene(stage::Node& scene) {
    SDL_Renderer* renderer = stage::sdl::renderer();
    if (!renderer) return {};
    int w = 0, h = 0;
    // The size is the output's in real pixels, which on a high-density display is larger than the
    // window's.
    SDL_GetRendererOutputSize(renderer, &w, &h);
    FrameRecorder recorder(w, h, stage::Stage::instance().getWinSize());
    scene.visit(recorder, stage::Transform::identity());
    return recorder.finish();
}

void submitFrame(const CapturedFrame& frame) {
    SDL_Renderer* renderer = stage::sdl::renderer();
    if (!renderer) return;
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    drawBatches(renderer, frame);
    SDL_RenderPresent(renderer);
}

bool drawToPixels(const CapturedFrame& frame, std::vector<uint8_t>& rgba) {
    SDL_Renderer* renderer = stage::sdl::renderer();
    const stage::Size design = stage::Stage::instance().getWinSize();
    // The target has the design size, while captured vertices are in output pixels; the picture
    // fills it exactly when the two sizes agree.
    const int w = int(design.width), h = int(design.height);
    if (!renderer) return false;
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return false;
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    drawBatches(renderer, frame);
    // Four bytes per pixel: 800 × 480 takes 1,536,000 bytes.
    rgba.assign(size_t(w) * h * 4, 0);
    // SDL reads from the current render target, so this must come before the target is set back to
    // the window.
    const bool read =
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) == 0;
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(target);
    return read;
}

long countDifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // A negative result keeps pictures of different sizes apart from equal ones, which give 0.
    if (a.size() != b.size()) return -1;
    long differing = 0;
    // Steps by whole pixels, so one that differs in several channels counts once.
    for (size_t i = 0; i + 4 <= a.size(); i += 4) {
        if (!std::equal(a.begin() + long(i), a.begin() + long(i) + 4, b.begin() + long(i)))
            ++differing;
    }
    return differing;
}

}  // namespace bench
