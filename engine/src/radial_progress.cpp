#include "stage/radial_progress.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace stage {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Clockwise angle of d from straight up, in [0, 2π); `mirror` measures counter-clockwise.
float sweepAngle(Vec2 d, bool mirror) {
    float a = std::atan2(mirror ? -d.x : d.x, d.y);
    return a < 0 ? a + kTwoPi : a;
}

// Where the ray from m along d leaves the rectangle [0,w]×[0,h] (m inside it).
Vec2 rayExit(Vec2 m, Vec2 d, float w, float h) {
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (w - m.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (h - m.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
    return m + d * t;
}

}  // namespace

RadialProgress* RadialProgress::create(Sprite* sprite) {
    return createObject<RadialProgress>(sprite);
}

bool RadialProgress::init(Sprite* sprite) {
    if (!Node::init() || !sprite) return false;
    sprite_ = sprite;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(sprite->getContentSize());
    return true;
}

void RadialProgress::setPercentage(float percent) {
    percent_ = std::clamp(percent, 0.0f, 100.0f);
}

// The shown part is the picture cut by a pie around the midpoint: a fan of triangles from
// the midpoint through the picture's corners that the sweep has passed. Positions and
// texture coordinates are interpolated inside the sprite's quad, so trimmed or rotated
// frames keep their picture.
void RadialProgress::render(RenderContext& ctx, const Transform& world) {
    if (!sprite_ || percent_ <= 0 || !sprite_->getTexture()) return;
    Vertex quad[4];  // bl, br, tl, tr in the sprite's node space
    sprite_->quadCorners(quad);
    const float x0 = quad[0].pos.x, y0 = quad[0].pos.y;
    const float w = quad[3].pos.x - x0, h = quad[3].pos.y - y0;
    if (w <= 0 || h <= 0) return;

    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    const Color4 tint{ctx.color.r, ctx.color.g, ctx.color.b, uint8_t(ctx.opacity * 255.0f + 0.5f)};
    // A point of the rectangle [0,w]×[0,h] as a vertex of the quad.
    auto vertexAt = [&](Vec2 p) {
        const float s = p.x / w, t = p.y / h;
        const float ub = lerp(quad[0].u, quad[1].u, s), ut = lerp(quad[2].u, quad[3].u, s);
        const float vb = lerp(quad[0].v, quad[1].v, s), vt = lerp(quad[2].v, quad[3].v, s);
        return Vertex{world.apply(Vec2(x0 + p.x, y0 + p.y)), tint, lerp(ub, ut, t),
                      lerp(vb, vt, t)};
    };

    const Vec2 mid(std::clamp(midpoint_.x, 0.0f, 1.0f) * w,
                   std::clamp(midpoint_.y, 0.0f, 1.0f) * h);
    const float sweep = percent_ / 100.0f * kTwoPi;
    const float sx = reverse_ ? -1.0f : 1.0f;

    // Outline of the shown part, in order of the sweep.
    Vec2 outline[6];
    int n = 0;
    outline[n++] = rayExit(mid, Vec2(0, 1), w, h);
    struct Corner {
        Vec2 p;
        float angle;
    } corners[4];
    int cornerCount = 0;
    for (Vec2 c : {Vec2(w, h), Vec2(w, 0), Vec2(0, 0), Vec2(0, h)}) {
        const Vec2 d = c - mid;
        if (std::fabs(d.x) < 1e-4f && std::fabs(d.y) < 1e-4f) continue;  // midpoint on a corner
        corners[cornerCount++] = {c, sweepAngle(d, reverse_)};
    }
    for (int i = 1; i < cornerCount; ++i)  // at most four: insertion sort by angle
        for (int j = i; j > 0 && corners[j].angle < corners[j - 1].angle; --j)
            std::swap(corners[j], corners[j - 1]);
    for (int i = 0; i < cornerCount; ++i)
        if (corners[i].angle > 0 && corners[i].angle < sweep) outline[n++] = corners[i].p;
    outline[n++] = rayExit(mid, Vec2(sx * std::sin(sweep), std::cos(sweep)), w, h);

    Vertex vertices[7];
    int indices[18];
    vertices[0] = vertexAt(mid);
    for (int i = 0; i < n; ++i) vertices[i + 1] = vertexAt(outline[i]);
    int k = 0;
    for (int i = 1; i < n; ++i) {
        indices[k++] = 0;
        indices[k++] = i;
        indices[k++] = i + 1;
    }
    ctx.drawTriangles(sprite_->getTexture(), vertices, n + 1, indices, k, sprite_->getBlendFunc());
}

}  // namespace stage
