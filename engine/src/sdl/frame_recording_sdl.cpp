#include "sdl/frame_recording_sdl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "sdl/sdl_display.h"
#include "stage/texture.h"

namespace stage {

PixelBox PixelBox::unite(const PixelBox& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return PixelBox{std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelBox PixelBox::intersect(const PixelBox& o) const {
    PixelBox r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? PixelBox{} : r;
}

namespace {

struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
};

bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.color == b.color && a.u == b.u &&
           a.v == b.v;
}

// Merges boxes that overlap until none do; many scattered boxes become their union.
std::vector<PixelBox> mergeBoxes(std::vector<PixelBox> boxes, const PixelBox& whole) {
    constexpr size_t kMostBoxes = 6;
    constexpr size_t kMostToMerge = 64;  // more than this many become their union at once
    constexpr double kWholeShare = 0.6;  // past this share of the target, draw it all
    long sum = 0;
    PixelBox all;
    for (const PixelBox& b : boxes) {
        sum += b.area();
        all = all.unite(b);
    }
    // Most of the screen changed (the picture scrolled): no need to look closer.
    if (double(sum) > kWholeShare * double(whole.area())) return {whole};
    if (boxes.size() > kMostToMerge) boxes.assign(1, all);
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < boxes.size() && !merged; ++i) {
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                if (!boxes[i].overlaps(boxes[j])) continue;
                boxes[i] = boxes[i].unite(boxes[j]);
                boxes.erase(boxes.begin() + long(j));
                merged = true;
                break;
            }
        }
    }
    long area = 0;
    for (const PixelBox& b : boxes) area += b.area();
    if (boxes.size() > kMostBoxes) boxes.assign(1, all);
    if (double(area) > kWholeShare * double(whole.area())) boxes.assign(1, whole);
    return boxes;
}

}  // namespace

void FrameRecording::start(int width, int height, Size design, bool softwareClips) {
    clear();
    width_ = width;
    height_ = height;
    design_ = design;
    softwareClips_ = softwareClips;
}

namespace {
// An upright textured quad that is not a copy of whole texels to whole pixels: the
// software renderer copies it as a rectangle rounded to pixels, and a clip through it
// moves which texels land where.
bool isRoundedRectangle(const Texture* texture, const Vertex* v, int vertexCount,
                        const int* indices, int indexCount, float sx, float sy, float height) {
    static constexpr int kQuad[6] = {0, 1, 2, 2, 1, 3};
    if (!texture || vertexCount != 4 || indexCount != 6 || !std::equal(indices, indices + 6, kQuad))
        return false;
    const bool upright = v[0].pos.y == v[1].pos.y && v[0].pos.x == v[2].pos.x &&
                         v[3].pos.x == v[1].pos.x && v[3].pos.y == v[2].pos.y;
    if (!upright) return false;
    const float x0 = v[0].pos.x * sx, x1 = v[1].pos.x * sx;
    const float y0 = (height - v[0].pos.y) * sy, y1 = (height - v[2].pos.y) * sy;
    auto whole = [](float f) { return std::floor(f) == f; };
    if (!whole(x0) || !whole(x1) || !whole(y0) || !whole(y1)) return true;
    // Texels at the corners, as the renderer works them out: whole ones only (a picture
    // from a sheet whose height is not a power of two may be a fraction off, and is then
    // stretched by that fraction).
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    float tu[4], tv[4];
    for (int i = 0; i < 4; ++i) {
        tu[i] = v[i].u * tw;
        tv[i] = v[i].v * th;
        if (!whole(tu[i]) || !whole(tv[i])) return true;
    }
    // Texels spanned along each side (a quarter-turned frame swaps them).
    const float alongX = std::fabs(tu[1] - tu[0]) + std::fabs(tv[1] - tv[0]);
    const float alongY = std::fabs(tu[2] - tu[0]) + std::fabs(tv[2] - tv[0]);
    return std::fabs(x1 - x0) != alongX || std::fabs(y1 - y0) != alongY;
}
}  // namespace

void FrameRecording::clear() {
    width_ = height_ = 0;
    ops_.clear();
    vertices_.clear();
    indices_.clear();
    clips_.clear();
    depth_ = 0;
    openPictures_.clear();
    pictures_.clear();
    opacity = 1.0f;
    color = Color3{};
}

PixelBox FrameRecording::pixelClip(const Rect& world) const {
    // The same rounding as the render context's clip.
    const float sx = float(width_) / design_.width, sy = float(height_) / design_.height;
    const int x0 = int(world.minX() * sx + 0.5f), x1 = int(world.maxX() * sx + 0.5f);
    const int y0 = int((design_.height - world.maxY()) * sy + 0.5f);
    const int y1 = int((design_.height - world.minY()) * sy + 0.5f);
    return PixelBox{x0, y0, x1, y1};
}

void FrameRecording::drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount,
                                   const int* indices, int indexCount, BlendFunc blend) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    Op op;
    op.kind = Kind::Draw;
    op.depth = depth_;
    op.texture = texture;
    op.blend = blend;
    if (texture) {
        op.textureId = texture->id();
        for (const auto& [standIn, number] : pictures_)
            if (standIn == texture) op.picture = number;
        op.textureReady = op.picture >= 0 || sdl::textureFor(texture->native()) != nullptr;
    }
    op.firstVertex = vertices_.size();
    op.vertexCount = size_t(vertexCount);
    op.firstIndex = indices_.size();
    op.indexCount = size_t(indexCount);
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    indices_.insert(indices_.end(), indices, indices + indexCount);
    if (depth_ == 0) {
        op.clip = clips_.empty() ? whole() : clips_.back();
        const float sx = float(width_) / design_.width, sy = float(height_) / design_.height;
        float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (int i = 0; i < vertexCount; ++i) {
            const float px = vertices[i].pos.x * sx;
            const float py = (design_.height - vertices[i].pos.y) * sy;
            minX = std::min(minX, px), maxX = std::max(maxX, px);
            minY = std::min(minY, py), maxY = std::max(maxY, py);
        }
        // A pixel of slack on every side: renderers round corners either way. Corners
        // far outside (or not numbers) reach everywhere under the clip.
        constexpr float kFar = 1e7f;
        const bool inRange = minX > -kFar && minY > -kFar && maxX < kFar && maxY < kFar &&
                             minX <= maxX && minY <= maxY;
        const PixelBox touched =
            inRange ? PixelBox{int(std::floor(minX)) - 1, int(std::floor(minY)) - 1,
                               int(std::ceil(maxX)) + 1, int(std::ceil(maxY)) + 1}
                    : whole();
        op.box = touched.intersect(op.clip).intersect(whole());
        op.clipSensitive =
            softwareClips_ && isRoundedRectangle(texture, vertices, vertexCount, indices,
                                                 indexCount, sx, sy, design_.height);
        Hasher h;
        h.value(op.textureId);
        h.value(op.textureReady);
        h.value(op.blend.src);
        h.value(op.blend.dst);
        h.value(op.clip);
        for (int i = 0; i < vertexCount; ++i) {
            h.value(vertices[i].pos.x);
            h.value(vertices[i].pos.y);
            h.value(vertices[i].color);
            h.value(vertices[i].u);
            h.value(vertices[i].v);
        }
        h.bytes(indices, sizeof(int) * size_t(indexCount));
        op.hash = h.h;
    }
    ops_.push_back(op);
}

void FrameRecording::pushClip(const Rect& world) {
    Op op;
    op.kind = Kind::PushClip;
    op.depth = depth_;
    op.area = world;
    ops_.push_back(op);
    if (depth_ != 0) return;
    PixelBox c = pixelClip(world);
    if (!clips_.empty()) c = c.intersect(clips_.back());
    clips_.push_back(c.empty() ? PixelBox{} : c);
}

void FrameRecording::popClip() {
    if (depth_ == 0 && clips_.empty()) return;  // the context ignores an unmatched pop too
    Op op;
    op.kind = Kind::PopClip;
    op.depth = depth_;
    ops_.push_back(op);
    if (depth_ == 0) clips_.pop_back();
}

void FrameRecording::beginOffscreen() {
    Op op;
    op.kind = Kind::BeginOffscreen;
    op.depth = depth_;
    op.wholeArea = true;
    ops_.push_back(op);
    openPictures_.push_back(int(ops_.size() - 1));
    ++depth_;
}

OffscreenArea FrameRecording::beginOffscreen(const Rect& area) {
    Op op;
    op.kind = Kind::BeginOffscreen;
    op.depth = depth_;
    op.area = area;
    ops_.push_back(op);
    openPictures_.push_back(int(ops_.size() - 1));
    ++depth_;
    // The kept frame's context makes the small picture: say where it will lie.
    return smallOffscreenArea(area, design_);
}

Texture* FrameRecording::endOffscreen() {
    if (openPictures_.empty()) return nullptr;
    const Op& begin = ops_[size_t(openPictures_.back())];
    openPictures_.pop_back();
    --depth_;
    Op op;
    op.kind = Kind::EndOffscreen;
    op.depth = depth_;
    op.picture = int(pictures_.size());
    ops_.push_back(op);
    const OffscreenArea a = begin.wholeArea
                                ? OffscreenArea{0, 0, int(design_.width), int(design_.height)}
                                : smallOffscreenArea(begin.area, design_);
    // A stand-in that the later draw of the picture names; the real picture is made
    // when the list is drawn.
    Texture* standIn = Texture::adopt(nullptr, a.width, a.height, "offscreen");
    pictures_.emplace_back(standIn, op.picture);
    return standIn;
}

bool FrameRecording::sameDraw(const Op& a, const FrameRecording& other, const Op& b) const {
    if (a.hash != b.hash || a.textureId != b.textureId || a.textureReady != b.textureReady ||
        !(a.blend == b.blend) || !(a.clip == b.clip) || a.vertexCount != b.vertexCount ||
        a.indexCount != b.indexCount)
        return false;
    for (size_t i = 0; i < a.vertexCount; ++i)
        if (!sameVertex(vertices_[a.firstVertex + i], other.vertices_[b.firstVertex + i]))
            return false;
    return std::equal(indices_.begin() + long(a.firstIndex),
                      indices_.begin() + long(a.firstIndex + a.indexCount),
                      other.indices_.begin() + long(b.firstIndex));
}

std::vector<PixelBox> FrameRecording::changesSince(const FrameRecording& before) const {
    if (!before.isStarted() || before.width_ != width_ || before.height_ != height_ ||
        !(before.design_ == design_))
        return {whole()};
    // The draws on the target itself, in order, of both frames.
    std::vector<int> was, now;
    for (size_t i = 0; i < before.ops_.size(); ++i)
        if (before.ops_[i].kind == Kind::Draw && before.ops_[i].depth == 0) was.push_back(int(i));
    for (size_t i = 0; i < ops_.size(); ++i)
        if (ops_[i].kind == Kind::Draw && ops_[i].depth == 0) now.push_back(int(i));

    // Pair equal draws in the same order (greedily); what is left changed. A pixel
    // outside every changed draw sees the same paired draws in the same order.
    std::unordered_map<uint64_t, std::vector<int>> byHash;  // positions in `was`
    for (size_t k = 0; k < was.size(); ++k)
        byHash[before.ops_[size_t(was[k])].hash].push_back(int(k));
    std::unordered_map<uint64_t, size_t> cursor;
    std::vector<bool> paired(was.size(), false);
    std::vector<PixelBox> changed;
    size_t next = 0;  // the first draw of `was` not yet passed
    for (int i : now) {
        const Op& op = ops_[size_t(i)];
        bool found = false;
        auto it = op.picture >= 0 ? byHash.end() : byHash.find(op.hash);
        if (it != byHash.end()) {
            size_t& c = cursor[op.hash];
            const std::vector<int>& at = it->second;
            while (c < at.size() && size_t(at[c]) < next) ++c;
            for (size_t t = c; t < at.size(); ++t) {
                const Op& old = before.ops_[size_t(was[size_t(at[t])])];
                if (old.picture >= 0 || !sameDraw(op, before, old)) continue;
                paired[size_t(at[t])] = true;
                next = size_t(at[t]) + 1;
                c = t + 1;
                found = true;
                break;
            }
        }
        if (!found && !op.box.empty()) changed.push_back(op.box);
    }
    for (size_t k = 0; k < was.size(); ++k) {
        const PixelBox& b = before.ops_[size_t(was[k])].box;
        if (!paired[k] && !b.empty()) changed.push_back(b);
    }
    std::vector<PixelBox> boxes = mergeBoxes(std::move(changed), whole());
    // A draw that a changed area only cuts through, which a clip would draw differently,
    // is drawn whole: its area joins the changed one, until no such draw is left.
    bool grew = softwareClips_;
    while (grew) {
        grew = false;
        for (int i : now) {
            const Op& op = ops_[size_t(i)];
            if (!op.clipSensitive) continue;
            for (PixelBox& b : boxes) {
                if (!op.box.overlaps(b) || op.box.unite(b) == b) continue;
                b = b.unite(op.box);
                grew = true;
            }
        }
        if (grew) boxes = mergeBoxes(std::move(boxes), whole());
    }
    return boxes;
}

void FrameRecording::replay(SdlRenderContext& ctx, const PixelBox& box) const {
    std::vector<Texture*> made(pictures_.size(), nullptr);
    for (const Op& op : ops_) {
        switch (op.kind) {
            case Kind::Draw: {
                if (op.depth == 0 && !op.box.overlaps(box)) break;
                Texture* t = op.texture;
                if (op.picture >= 0) {
                    t = made[size_t(op.picture)];
                    if (!t) break;
                }
                ctx.opacity = 1.0f;
                ctx.drawTriangles(t, vertices_.data() + op.firstVertex, int(op.vertexCount),
                                  indices_.data() + op.firstIndex, int(op.indexCount), op.blend);
                break;
            }
            case Kind::PushClip:
                ctx.pushClip(op.area);
                break;
            case Kind::PopClip:
                ctx.popClip();
                break;
            case Kind::BeginOffscreen:
                if (op.wholeArea)
                    ctx.beginOffscreen();
                else
                    ctx.beginOffscreen(op.area);
                break;
            case Kind::EndOffscreen:
                made[size_t(op.picture)] = ctx.endOffscreen();
                break;
        }
    }
}

}  // namespace stage
