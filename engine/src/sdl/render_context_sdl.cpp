#include "sdl/render_context_sdl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sdl/direct_triangles_sdl.h"
#include "sdl/sdl_blend.h"
#include "sdl/sdl_display.h"

namespace stage {

namespace {

// Sets the blend mode on the texture (or the renderer, for untextured triangles),
// trying the exact composed mode first.
void applyBlend(SDL_Renderer* r, SDL_Texture* t, BlendFunc b) {
    const SDL_BlendMode mode = sdlBlendMode(b);
    int rc = t ? SDL_SetTextureBlendMode(t, mode) : SDL_SetRenderDrawBlendMode(r, mode);
    if (rc != 0) {
        if (t)
            SDL_SetTextureBlendMode(t, sdlFallbackBlendMode(b));
        else
            SDL_SetRenderDrawBlendMode(r, sdlFallbackBlendMode(b));
    }
}

}  // namespace

OffscreenArea smallOffscreenArea(const Rect& world, Size design) {
    constexpr int kMargin = 2;
    const int x0 = std::max(0, int(std::floor(world.minX())) - kMargin);
    const int top = std::max(0, int(std::floor(design.height - world.maxY())) - kMargin);
    const int x1 = std::min(int(design.width), int(std::ceil(world.maxX())) + kMargin);
    const int bottom =
        std::min(int(design.height), int(std::ceil(design.height - world.minY())) + kMargin);
    auto powerOfTwo = [](int n) {
        int p = 1;
        while (p < n) p *= 2;
        return p;
    };
    return OffscreenArea{x0, top, powerOfTwo(std::max(1, x1 - x0)),
                         powerOfTwo(std::max(1, bottom - top))};
}

SDL_Rect clipPixels(const Rect& world, float sx, float sy, float designHeight) {
    const int x0 = int(world.minX() * sx + 0.5f), x1 = int(world.maxX() * sx + 0.5f);
    const int y0 = int((designHeight - world.maxY()) * sy + 0.5f);
    const int y1 = int((designHeight - world.minY()) * sy + 0.5f);
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect nestedClip(const SDL_Rect& pixels, const std::vector<SDL_Rect>& clips) {
    int x0 = pixels.x, y0 = pixels.y, x1 = pixels.x + pixels.w, y1 = pixels.y + pixels.h;
    if (!clips.empty()) {
        const SDL_Rect& c = clips.back();
        x0 = std::max(x0, c.x);
        y0 = std::max(y0, c.y);
        x1 = std::min(x1, c.x + c.w);
        y1 = std::min(y1, c.y + c.h);
    }
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (r.w == 0 || r.h == 0) r = SDL_Rect{-2, -2, 1, 1};
    return r;
}

Texture* drawnFrom(Texture* texture, SDL_Vertex* vertices, int vertexCount, const int* indices,
                   int indexCount) {
    Texture* host = texture ? texture->lodgedHost() : nullptr;
    if (!host || indexCount % 3 != 0) return texture;
    const float w = float(texture->getPixelsWide()), h = float(texture->getPixelsHigh());
    // Where a vertex's texel lands less where it is drawn: the same for the three corners
    // of a triangle that is only moved.
    auto shift = [&](const SDL_Vertex& v) {
        return SDL_FPoint{v.position.x - v.tex_coord.x * w, v.position.y - v.tex_coord.y * h};
    };
    constexpr float kSame = 1.0f / 1024;
    for (int i = 0; i < indexCount; i += 3) {
        for (int k = 0; k < 3; ++k)
            if (indices[i + k] < 0 || indices[i + k] >= vertexCount) return texture;
        const SDL_FPoint a = shift(vertices[indices[i]]);
        for (int k = 1; k < 3; ++k) {
            const SDL_FPoint b = shift(vertices[indices[i + k]]);
            if (!(std::fabs(a.x - b.x) <= kSame && std::fabs(a.y - b.y) <= kSame)) return texture;
        }
    }
    const float hw = float(host->getPixelsWide()), hh = float(host->getPixelsHigh());
    const float x = float(texture->lodgedX()), y = float(texture->lodgedY());
    for (int i = 0; i < vertexCount; ++i) {
        SDL_FPoint& t = vertices[i].tex_coord;
        t = SDL_FPoint{(x + t.x * w) / hw, (y + t.y * h) / hh};
    }
    return host;
}

void SdlRenderContext::begin(SDL_Renderer* renderer, int targetW, int targetH, Size design) {
    renderer_ = renderer;
    softwareRenderer_ = sdl::isSoftware(renderer);
    design_ = design;
    // The frame's own target, its clip list's storage kept from frame to frame.
    targets_.resize(1);
    Target& frame = targets_.back();
    std::vector<SDL_Rect> clips = std::move(frame.clips);
    clips.clear();
    frame = Target{SDL_GetRenderTarget(renderer), targetW, targetH, std::move(clips)};
    frame.scaleX = float(targetW) / design.width;
    frame.scaleY = float(targetH) / design.height;
    frameTarget_ = targets_.back().texture;
    drawCalls_ = 0;
    opacity = 1.0f;
    color = Color3{};
    applyClip();
}

void SdlRenderContext::finish() {
    flush();
    while (targets_.size() > 1) {
        // An effect forgot endOffscreen: release its target.
        if (Texture* t = endOffscreen()) (void)t;
    }
}

namespace {
// True for a quad whose texture is turned a quarter against its corners (a rotated
// sheet frame): texture u changes along the quad's bottom edge not at all. Only the
// quad layout (bl, br, tl, tr as two triangles sharing br–tl) counts: a fan of two
// triangles (a radial progress) may have four vertices too.
bool isQuarterTurnedQuad(const Vertex* v, int vertexCount, const int* indices, int indexCount) {
    static constexpr int kQuad[6] = {0, 1, 2, 2, 1, 3};
    if (vertexCount != 4 || indexCount != 6 || !std::equal(indices, indices + 6, kQuad))
        return false;
    const float du = std::fabs(v[1].u - v[0].u), dv = std::fabs(v[1].v - v[0].v);
    return du < 1e-6f && dv > 1e-6f;
}
}  // namespace

void SdlRenderContext::drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount,
                                     const int* indices, int indexCount, BlendFunc blend) {
    if (!renderer_ || vertexCount <= 0 || indexCount <= 0) return;
    if (isQuarterTurnedQuad(vertices, vertexCount, indices, indexCount)) {
        // SDL's software renderer takes two triangles forming an axis-aligned rectangle
        // for a plain rectangle copy and loses the quarter turn. Four triangles around
        // the centre keep the mapping on every renderer.
        Vertex fan[5] = {vertices[0], vertices[1], vertices[2], vertices[3], {}};
        Vertex& c = fan[4];
        c.pos = (vertices[0].pos + vertices[3].pos) * 0.5f;
        c.u = (vertices[0].u + vertices[3].u) * 0.5f;
        c.v = (vertices[0].v + vertices[3].v) * 0.5f;
        c.color = vertices[0].color;
        static constexpr int kFan[12] = {0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4};
        vertexCount = 5;
        indexCount = 12;
        vertices = fan;
        indices = kFan;
        appendTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
        return;
    }
    appendTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
}

void SdlRenderContext::appendTriangles(Texture* texture, const Vertex* vertices, int vertexCount,
                                       const int* indices, int indexCount, BlendFunc blend) {
    const Target& to = target();
    const float sx = to.scaleX, sy = to.scaleY;
    const float ox = float(to.originX), oy = float(to.originY);
    scratch_.clear();
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex out;
        // Moving by whole pixels is exact in floating point: a smaller off-screen picture
        // gets the very pixels the whole-area one would.
        out.position = SDL_FPoint{v.pos.x * sx - ox, (design_.height - v.pos.y) * sy - oy};
        out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        out.tex_coord = SDL_FPoint{v.u, v.v};
        scratch_.push_back(out);
    }
    texture = drawnFrom(texture, scratch_.data(), vertexCount, indices, indexCount);
    batches_.add(texture, blend, scratch_.data(), vertexCount, indices, indexCount,
                 drawsAlone(texture, blend, scratch_.data(), vertexCount, indexCount));
    if (batches_.mode() == DrawBatcher::Mode::OneByOne) flush();  // sent as it comes
}

void SdlRenderContext::flush() {
    batches_.drain([this](const DrawBatch& b) { send(b); });
}

void SdlRenderContext::send(const DrawBatch& b) {
    SDL_Texture* t = b.texture ? sdl::textureFor(b.texture->native()) : nullptr;
    if (b.texture && !t) return;
    SDL_FRect box;
    if (!t && b.blend == BlendFunc::alpha() && b.draws == 1 &&
        isFlatRectangle(b.vertices.data(), int(b.vertices.size()), int(b.indices.size()), box)) {
        // One flat upright rectangle (a colour layer): a rectangle fill, which the software
        // renderer does many times faster than two triangles, and as a plain copy when
        // it is opaque.
        const SDL_Color c = b.vertices[0].color;
        SDL_SetRenderDrawBlendMode(renderer_,
                                   c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        // Its edges on whole pixels, each rounded alone: rectangles that meet at an edge
        // meet there on the target too, at any scale (SDL cuts a rectangle's place and
        // its width to whole pixels apart, which leaves a gap or an overlap between two).
        // A rectangle thinner than a pixel still fills one, as SDL's own does.
        const int x0 = int(std::lround(box.x)), y0 = int(std::lround(box.y));
        const int x1 = std::max(x0 + 1, int(std::lround(box.x + box.w)));
        const int y1 = std::max(y0 + 1, int(std::lround(box.y + box.h)));
        const SDL_Rect pixels{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderFillRect(renderer_, &pixels);
    } else {
        applyBlend(renderer_, t, b.blend);
        const auto* v = b.vertices.data();
        const int nv = int(b.vertices.size()), ni = int(b.indices.size());
        if (!softwareRenderer_ ||
            sdl::drawTrianglesDirect(renderer_, t, v, nv, b.indices.data(), ni) < 0)
            SDL_RenderGeometry(renderer_, t, v, nv, b.indices.data(), ni);
    }
    ++drawCalls_;
}

void SdlRenderContext::applyClip() {
    const Target& to = target();
    if (to.clips.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        batches_.reset(SDL_Rect{0, 0, to.width, to.height});
    } else {
        SDL_RenderSetClipRect(renderer_, &to.clips.back());
        batches_.reset(to.clips.back());
    }
}

void SdlRenderContext::pushClip(const Rect& world) {
    if (!renderer_) return;
    flush();
    const Target& to = target();
    SDL_Rect r = clipPixels(world, to.scaleX, to.scaleY, design_.height);
    r.x -= to.originX;
    r.y -= to.originY;
    pushPixelClip(r);
}

void SdlRenderContext::pushPixelClip(const SDL_Rect& pixels) {
    if (!renderer_) return;
    flush();
    auto& clips = target().clips;
    clips.push_back(nestedClip(pixels, clips));
    applyClip();
}

void SdlRenderContext::popClip() {
    if (!renderer_ || target().clips.empty()) return;
    flush();
    target().clips.pop_back();
    applyClip();
}

void SdlRenderContext::beginOffscreen() {
    const int w = int(design_.width), h = int(design_.height);
    pushTarget(sdl::takeTarget(w, h), w, h, OffscreenArea{0, 0, w, h});
}

OffscreenArea SdlRenderContext::beginOffscreen(const Rect& area) {
    const int w = int(design_.width), h = int(design_.height);
    if (!smallOffscreen_) {
        beginOffscreen();
        return OffscreenArea{0, 0, w, h};
    }
    const OffscreenArea a = smallOffscreenArea(area, design_);
    if (softwareRenderer_) {
        pushTarget(sdl::takeTarget(a.width, a.height), a.width, a.height, a);
        return a;
    }
    // A GPU maps vertices through the target's size in floating point: a smaller picture
    // could move an edge by a rounding. The whole-area picture keeps the very pixels; only
    // the area is cleared and drawn.
    pushTarget(sdl::takeTarget(w, h), w, h, OffscreenArea{0, 0, w, h}, false);
    if (target().texture) {
        const SDL_Rect r{a.x, a.top, std::min(a.width, w - a.x), std::min(a.height, h - a.top)};
        pushPixelClip(r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderFillRect(renderer_, &r);
    }
    return OffscreenArea{0, 0, w, h};
}

void SdlRenderContext::pushTarget(SDL_Texture* t, int w, int h, const OffscreenArea& area,
                                  bool clear) {
    if (!renderer_) {
        if (t) sdl::returnTarget(t);
        return;
    }
    flush();
    if (!t) std::fprintf(stderr, "stage: no off-screen target: %s\n", SDL_GetError());
    targets_.push_back({t, w, h, {}});
    targets_.back().originX = area.x;
    targets_.back().originY = area.top;
    SDL_SetRenderTarget(renderer_, t ? t : frameTarget_);
    applyClip();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    if (t && clear) SDL_RenderClear(renderer_);
}

Texture* SdlRenderContext::endOffscreen() {
    if (!renderer_ || targets_.size() < 2) return nullptr;
    flush();
    Target done = targets_.back();
    targets_.pop_back();
    SDL_SetRenderTarget(renderer_, target().texture);
    applyClip();
    if (!done.texture) return nullptr;
    auto* native = new NativeTexture();
    native->texture = done.texture;
    native->generation = sdl::rendererGeneration();
    native->pooledTarget = true;
    return Texture::adopt(native, done.width, done.height, "offscreen");
}

}  // namespace stage
