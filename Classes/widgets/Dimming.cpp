// The dimming as one piece with its holes (see Dimming.h).
#include "widgets/Dimming.h"

#include <algorithm>

#include "stage/render.h"
#include "stage/stage.h"

Dimming* Dimming::create(const std::vector<stage::Rect>& holes, float left) {
    auto* dimming = new Dimming();
    return stage::finishCreate(dimming, dimming->initWithHoles(holes, left));
}

// Splits the screen less the holes into rectangles that never overlap. That matters because the
// colour is translucent: a spot drawn twice would come out darker. May be called again, as the old
// pieces are dropped first.
bool Dimming::initWithHoles(const std::vector<stage::Rect>& given, float left) {
    if (!Node::init()) return false;
    const stage::Size screen = stage::Stage::instance().getWinSize();
    setContentSize(screen);
    setAnchorPoint({0, 0});
    setPosition(left, 0);
    std::vector<stage::Rect> holes;  // in the dimming's own points
    for (const stage::Rect& h : given)
        holes.emplace_back(h.minX() - left, h.minY(), h.size.width, h.size.height);
    // Bands between every hole's bottom and top; in each, the stretches no hole covers.
    std::vector<float> ys = {0, screen.height};
    for (const stage::Rect& h : holes) {
        // Clamping keeps a hole that reaches past the screen from making bands outside it.
        ys.push_back(std::clamp(h.minY(), 0.0f, screen.height));
        ys.push_back(std::clamp(h.maxY(), 0.0f, screen.height));
    }
    std::sort(ys.begin(), ys.end());
    // Equal edges, as from two holes on one line, would otherwise give bands of no height.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    m_pieces.clear();
    for (size_t b = 0; b + 1 < ys.size(); ++b) {
        const float y0 = ys[b], y1 = ys[b + 1];
        std::vector<std::pair<float, float>> cut;
        // Hole edges are band edges, so within the screen a hole spans a band wholly or not at
        // all.
        for (const stage::Rect& h : holes)
            if (h.minY() <= y0 && h.maxY() >= y1) cut.emplace_back(h.minX(), h.maxX());
        std::sort(cut.begin(), cut.end());
        float x = 0;
        // x is how far the band is dealt with from the left. With holes at 100–300 and 200–400 on
        // 800 points: piece 0–100, x = 300, no piece before the second hole, x = 400, and the last
        // piece 400–800. Sorting by left edge makes this single pass enough.
        for (const auto& [from, to] : cut) {
            if (from > x) m_pieces.emplace_back(x, y0, std::min(from, screen.width) - x, y1 - y0);
            x = std::max(x, to);
            if (x >= screen.width) break;
        }
        if (x < screen.width) m_pieces.emplace_back(x, y0, screen.width - x, y1 - y0);
    }
    return true;
}

void Dimming::render(stage::RenderContext& ctx, const stage::Transform& world) {
    // The half rounds to the nearest step instead of cutting down; full opacity (1) gives 150.
    const stage::Color4 c{ctx.color.r, ctx.color.g, ctx.color.b,
                          uint8_t(ctx.opacity * float(kColour.a) + 0.5f)};
    for (const stage::Rect& piece : m_pieces) {
        stage::Vertex v[4];
        const stage::Vec2 corners[4] = {{piece.minX(), piece.minY()},
                                        {piece.maxX(), piece.minY()},
                                        {piece.minX(), piece.maxY()},
                                        {piece.maxX(), piece.maxY()}};
        for (int i = 0; i < 4; ++i) {
            v[i].pos = world.apply(corners[i]);
            v[i].color =
                stage::Color4{uint8_t(c.r * kColour.r / 255), uint8_t(c.g * kColour.g / 255),
                              uint8_t(c.b * kColour.b / 255), c.a};
        }
        ctx.drawQuad(nullptr, v, stage::BlendFunc::alpha());
    }
}

// Edges are half-open, so a point where two pieces meet belongs to one of them. A hole's left and
// bottom edges therefore count as open, its right and top edges as darkened. Only the node's
// position is undone here, not a scale or rotation.
bool Dimming::covers(stage::Vec2 inParent) const {
    const stage::Vec2 p(inParent.x - getPositionX(), inParent.y - getPositionY());
    return std::any_of(m_pieces.begin(), m_pieces.end(), [&](const stage::Rect& r) {
        return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
    });
}
