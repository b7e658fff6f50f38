#include "stage/ripple.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "stage/render.h"
#include "stage/stage.h"
#include "stage/texture.h"

namespace stage {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Passes drawing on to another context and keeps the box (world points) of the draws made
// at its own level: what nested pictures hold comes back as draws of those pictures.
class DrawnBox : public RenderContext {
  public:
    explicit DrawnBox(RenderContext& to) : to_(to) {
        opacity = to.opacity;
        color = to.color;
    }
    void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, BlendFunc blend) override {
        if (depth_ == 0) {
            for (int i = 0; i < indexCount; ++i) {
                const int k = indices[i];
                if (k < 0 || k >= vertexCount) continue;
                const Vec2 p = vertices[k].pos;
                x0_ = std::min(x0_, p.x), y0_ = std::min(y0_, p.y);
                x1_ = std::max(x1_, p.x), y1_ = std::max(y1_, p.y);
            }
        }
        to_.drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
    }
    void pushClip(const Rect& world) override { to_.pushClip(world); }
    void popClip() override { to_.popClip(); }
    void beginOffscreen() override {
        ++depth_;
        to_.beginOffscreen();
    }
    OffscreenArea beginOffscreen(const Rect& area) override {
        ++depth_;
        return to_.beginOffscreen(area);
    }
    Texture* endOffscreen() override {
        --depth_;
        return to_.endOffscreen();
    }
    int drawCalls() const override { return to_.drawCalls(); }

    bool empty() const { return !(x0_ <= x1_ && y0_ <= y1_); }
    // Whether the box, grown by `margin` on every side, meets [x0, x1] × [y0, y1].
    bool meets(float x0, float y0, float x1, float y1, float margin) const {
        return !empty() && x0 <= x1_ + margin && x0_ - margin <= x1 && y0 <= y1_ + margin &&
               y0_ - margin <= y1;
    }

  private:
    RenderContext& to_;
    int depth_ = 0;
    float x0_ = std::numeric_limits<float>::max(), y0_ = std::numeric_limits<float>::max();
    float x1_ = std::numeric_limits<float>::lowest(), y1_ = std::numeric_limits<float>::lowest();
};

// Draws a node's subtree off-screen, then that picture on a grid whose inner vertices
// sway. The grid covers the node's box on screen with a margin, so pictures that reach a
// little outside the node (an enlarged pressed button) are not cut.
class RippleEffect : public VisitEffect {
  public:
    RippleEffect(int cols, int rows, int waves, float amplitude)
        : cols_(std::max(1, cols)),
          rows_(std::max(1, rows)),
          waves_(waves),
          amplitude_(amplitude) {}

    void setProgress(float t) { t_ = t; }

    void visit(Node& node, RenderContext& ctx, const Transform& parentWorld) override {
        const Size win = Stage::instance().getWinSize();
        const Size cs = node.getContentSize();
        const Transform world = parentWorld * node.nodeToParentTransform();
        Rect box = world.applyToRect(Rect(0, 0, cs.width, cs.height));
        // Wide enough that the node's edges fall on cells whose corners all sway: a cell
        // with one fixed corner would put a kink in a straight edge.
        const float mx = box.size.width * 0.25f + amplitude_ * 4;
        const float my = box.size.height * 0.25f + amplitude_ * 4;
        const float x0 = std::max(0.0f, box.minX() - mx), y0 = std::max(0.0f, box.minY() - my);
        const float x1 = std::min(win.width, box.maxX() + mx);
        const float y1 = std::min(win.height, box.maxY() + my);
        if (x1 <= x0 || y1 <= y0) return;

        // Only the grid's rectangle of the picture is drawn again: the context may make
        // the picture that small.
        const OffscreenArea area = ctx.beginOffscreen(Rect(x0, y0, x1 - x0, y1 - y0));
        DrawnBox drawn(ctx);
        node.visitSubtree(drawn, parentWorld);
        Texture* picture = ctx.endOffscreen();
        if (!picture || drawn.empty()) return;
        const bool whole = area.x == 0 && area.top == 0 && area.width == int(win.width) &&
                           area.height == int(win.height);
        // Texture coordinates in the smaller picture: the whole-area texel less the
        // picture's corner, over a power-of-two size, so the very texels are sampled.
        auto inArea = [&](float u, float v, float& au, float& av) {
            if (whole) {
                au = u, av = v;
                return;
            }
            au = (u * win.width - float(area.x)) / float(area.width);
            av = (v * win.height - float(area.top)) / float(area.height);
        };

        const float phase = t_ * kTwoPi * float(waves_);
        grid_.clear();
        for (int j = 0; j <= rows_; ++j) {
            for (int i = 0; i <= cols_; ++i) {
                const float gx = x0 + (x1 - x0) * float(i) / float(cols_);
                const float gy = y0 + (y1 - y0) * float(j) / float(rows_);
                Vec2 p(gx, gy);
                // The edge stays put so the picture does not tear from its surroundings.
                if (i > 0 && i < cols_ && j > 0 && j < rows_) {
                    // Less than one wave across the grid: the surface swells and sinks.
                    p.x += std::sin(phase + float(i + j) * 0.6f) * amplitude_;
                    p.y += std::sin(phase + float(i - j) * 0.6f + 1.0f) * amplitude_;
                }
                // The picture is sampled where the vertex sits at rest.
                float u = 0, v = 0;
                inArea(gx / win.width, 1.0f - gy / win.height, u, v);
                grid_.push_back({p, Color4{255, 255, 255, 255}, u, v});
            }
        }
        // A cell samples the picture only within its place at rest (and a texel beyond,
        // filtering): where nothing was drawn there, all it samples is transparent and it
        // leaves the screen as it is. Such cells are left out, and the frame's changed
        // area with them.
        constexpr float kSampleReach = 2;  // points: a texel per point, and rounding
        const int stride = cols_ + 1;
        vertices_.clear();
        indices_.clear();
        slot_.assign(grid_.size(), -1);
        auto use = [&](int k) {
            if (slot_[size_t(k)] < 0) {
                slot_[size_t(k)] = int(vertices_.size());
                vertices_.push_back(grid_[size_t(k)]);
            }
            return slot_[size_t(k)];
        };
        for (int j = 0; j < rows_; ++j) {
            const float cy0 = y0 + (y1 - y0) * float(j) / float(rows_);
            const float cy1 = y0 + (y1 - y0) * float(j + 1) / float(rows_);
            for (int i = 0; i < cols_; ++i) {
                const float cx0 = x0 + (x1 - x0) * float(i) / float(cols_);
                const float cx1 = x0 + (x1 - x0) * float(i + 1) / float(cols_);
                if (!drawn.meets(cx0, cy0, cx1, cy1, kSampleReach)) continue;
                const int bl = j * stride + i, br = bl + 1, tl = bl + stride, tr = tl + 1;
                for (int k : {bl, br, tl, tl, br, tr}) indices_.push_back(use(k));
            }
        }
        if (indices_.empty()) return;
        // What was drawn off-screen already carries its own alpha.
        ctx.drawTriangles(picture, vertices_.data(), int(vertices_.size()), indices_.data(),
                          int(indices_.size()), BlendFunc::premultiplied());
    }

  private:
    int cols_, rows_, waves_;
    float amplitude_;
    float t_ = 0;
    std::vector<Vertex> grid_, vertices_;  // every vertex; those the drawn cells use
    std::vector<int> indices_, slot_;      // slot_: a grid vertex's place in vertices_
};

}  // namespace

Ripple* Ripple::create(float seconds, int cols, int rows, int waves, float amplitude) {
    auto* r = new Ripple();
    r->initWithDuration(seconds);
    r->cols_ = std::max(1, cols);
    r->rows_ = std::max(1, rows);
    r->waves_ = waves;
    r->amplitude_ = amplitude;
    r->autorelease();
    return r;
}

void Ripple::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Under RepeatForever the same action starts again each cycle: keep one drawer.
    if (!effect_) {
        auto* e = new RippleEffect(cols_, rows_, waves_, amplitude_);
        effect_ = e;
        e->release();  // effect_ holds the only reference
    }
    static_cast<RippleEffect*>(effect_.get())->setProgress(0);
    if (target) target->setVisitEffect(effect_.get());
}

void Ripple::update(float t) {
    if (effect_) static_cast<RippleEffect*>(effect_.get())->setProgress(t);
}

void Ripple::stop() {
    if (target_ && target_->getVisitEffect() == effect_.get()) target_->setVisitEffect(nullptr);
    IntervalAction::stop();
}

}  // namespace stage
