#include "sdl/draw_batcher_sdl.h"

#include <algorithm>
#include <cmath>

namespace stage {

bool isFlatRectangle(const SDL_Vertex* vertices, int vertexCount, int indexCount, SDL_FRect& box) {
    if (vertexCount != 4 || indexCount != 6) return false;
    const SDL_Vertex* end = vertices + vertexCount;
    float minX = vertices[0].position.x, maxX = minX, minY = vertices[0].position.y, maxY = minY;
    for (const SDL_Vertex* v = vertices; v != end; ++v) {
        const SDL_Color& a = v->color;
        const SDL_Color& b = vertices[0].color;
        if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) return false;
        minX = std::min(minX, v->position.x);
        maxX = std::max(maxX, v->position.x);
        minY = std::min(minY, v->position.y);
        maxY = std::max(maxY, v->position.y);
    }
    // Upright: every corner lies on the box's edges in both directions.
    for (const SDL_Vertex* v = vertices; v != end; ++v) {
        const bool onX =
            std::fabs(v->position.x - minX) < 1e-3f || std::fabs(v->position.x - maxX) < 1e-3f;
        const bool onY =
            std::fabs(v->position.y - minY) < 1e-3f || std::fabs(v->position.y - maxY) < 1e-3f;
        if (!onX || !onY) return false;
    }
    box = SDL_FRect{minX, minY, maxX - minX, maxY - minY};
    return box.w > 0 && box.h > 0;
}

bool drawsAlone(const Texture* texture, BlendFunc blend, const SDL_Vertex* vertices,
                int vertexCount, int indexCount) {
    // Flat colour keeps a batch of its own where batching would change its pixels: a flat
    // rectangle alone is a rectangle fill, which in a batch would be drawn as triangles
    // or, by the software renderer, as a blended fill; and the software renderer shades
    // untextured triangles of other blends differently in a batch than one by one.
    if (texture) return false;
    SDL_FRect box;
    return !(blend == BlendFunc::alpha()) ||
           isFlatRectangle(vertices, vertexCount, indexCount, box);
}

DrawBatcher::Box DrawBatcher::Box::unite(const Box& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return Box{std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

bool DrawBatcher::Pending::touches(const Box& box) const {
    if (!bounds.overlaps(box)) return false;
    return std::any_of(draws.begin(), draws.end(), [&](const Box& d) { return d.overlaps(box); });
}

void DrawBatcher::Pending::clear() {
    batch.texture.reset();  // hold no texture once sent
    batch.vertices.clear();
    batch.indices.clear();
    batch.draws = 0;
    draws.clear();
    bounds = Box{};
    alone = false;
}

void DrawBatcher::reset(const SDL_Rect& area) {
    for (size_t i = 0; i < used_; ++i) pending_[i].clear();
    used_ = 0;
    area_ = Box{float(area.x), float(area.y), float(area.x + area.w), float(area.y + area.h)};
}

DrawBatcher::Box DrawBatcher::touched(const SDL_Vertex* vertices, int vertexCount) const {
    Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (int i = 0; i < vertexCount; ++i) {
        const SDL_FPoint& p = vertices[i].position;
        b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
        b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
    }
    // Corners far outside (or not numbers) may reach anywhere in the area.
    constexpr float kFar = 1e7f;
    if (!(b.x0 > -kFar && b.y0 > -kFar && b.x1 < kFar && b.y1 < kFar && b.x0 <= b.x1 &&
          b.y0 <= b.y1))
        return area_;
    // Triangles of no width or height fill nothing; a rectangle thinner than a pixel may
    // still fill one (a renderer may draw at least a pixel of it): it counts with a pixel
    // more on every side.
    if (b.x0 == b.x1 || b.y0 == b.y1) return Box{};
    if (b.x1 - b.x0 < 1 || b.y1 - b.y0 < 1)
        b = Box{std::floor(b.x0) - 1, std::floor(b.y0) - 1, std::ceil(b.x1) + 1,
                std::ceil(b.y1) + 1};
    // The software renderer copies a rectangle that starts before pixel 0 from pixel 0 on
    // with its width rounded down, up to a pixel past its right (or bottom) edge.
    if (b.x0 < 0) b.x1 += 1;
    if (b.y0 < 0) b.y1 += 1;
    const Box in{std::max(b.x0, area_.x0), std::max(b.y0, area_.y0), std::min(b.x1, area_.x1),
                 std::min(b.y1, area_.y1)};
    return in.empty() ? Box{} : in;
}

DrawBatcher::Pending* DrawBatcher::joinable(Texture* texture, BlendFunc blend, const Box& box) {
    if (used_ == 0 || mode_ == Mode::OneByOne) return nullptr;
    // Walking back from the last batch: the first of the same texture and blend takes the
    // draw, unless a batch passed on the way may touch its pixels (the draw would then
    // come out under a draw it was given after).
    for (size_t i = used_; i-- > 0;) {
        Pending& p = pending_[i];
        if (!p.alone && p.batch.texture.get() == texture && p.batch.blend == blend) return &p;
        if (p.touches(box)) return nullptr;
    }
    return nullptr;
}

void DrawBatcher::add(Texture* texture, BlendFunc blend, const SDL_Vertex* vertices,
                      int vertexCount, const int* indices, int indexCount, bool alone) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    const Box box = touched(vertices, vertexCount);
    if (box.empty()) return;  // it reaches no pixel of the area
    Pending* p = alone ? nullptr : joinable(texture, blend, box);
    if (!p) {
        if (used_ == pending_.size()) pending_.emplace_back();
        p = &pending_[used_++];
        p->batch.texture = texture;
        p->batch.blend = blend;
        p->alone = alone;
    }
    const int base = int(p->batch.vertices.size());
    p->batch.vertices.insert(p->batch.vertices.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i) p->batch.indices.push_back(base + indices[i]);
    ++p->batch.draws;
    p->draws.push_back(box);
    p->bounds = p->bounds.unite(box);
}

}  // namespace stage
