#include "sdl/frame_recording_sdl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "sdl/sdl_display.h"
#include "stage/texture.h"

namespace stage {

// Empty boxes are left out, so a union can be gathered from a default box without being stretched
// to that box's corner.
PixelBox PixelBox::unite(const PixelBox& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return PixelBox{std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

// Boxes that do not meet give a default box, never one with crossed edges: x 0 to 2 against 5 to 8
// would otherwise run from 5 to 2.
PixelBox PixelBox::intersect(const PixelBox& o) const {
    PixelBox r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? PixelBox{} : r;
}

namespace {

// Mixes in one byte at a time, xor and then multiply, so the order of the values counts. An equal
// hash only nominates a candidate: sameDraw and samePicture go on to compare the contents.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // Hashes the raw bytes, so a T with padding could give equal values different hashes. 0.0f and
    // -0.0f also hash apart though they compare equal, which costs a missed match but never makes
    // a false one.
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
};

// A coordinate that is not a number differs even from itself, so a draw holding one is never taken
// as unchanged.
bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.color == b.color && a.u == b.u &&
           a.v == b.v;
}

// Boxes to draw again: overlapping ones are joined where their joint rectangle costs no
// more than both (a box drawn twice where two overlap is right, only slower); more than a
// dozen become fewer by joining the pairs that waste least; most of the target, all of it.
void mergeBoxes(std::vector<PixelBox>& boxes, const PixelBox& whole, size_t mostBoxes) {
    constexpr size_t kMostToPair = 48;   // past this many left, their union at once
    constexpr double kWholeShare = 0.7;  // past this share of the target, draw it all
    PixelBox all;
    for (const PixelBox& b : boxes) all = all.unite(b);
    auto waste = [](const PixelBox& a, const PixelBox& b) {
        return a.unite(b).area() - a.area() - b.area() + a.intersect(b).area();
    };
    // Passes that each join into a box every later one worth joining, until one joins
    // nothing.
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (size_t j = i + 1; j < boxes.size();) {
                const bool join =
                    boxes[i].overlaps(boxes[j]) &&
                    boxes[i].unite(boxes[j]).area() <= boxes[i].area() + boxes[j].area();
                if (!join) {
                    ++j;
                    continue;
                }
                boxes[i] = boxes[i].unite(boxes[j]);
                boxes[j] = boxes.back();
                boxes.pop_back();
                merged = true;
            }
        }
    }
    if (boxes.size() > kMostToPair) boxes.assign(1, all);
    while (boxes.size() > mostBoxes) {
        size_t bi = 0, bj = 1;
        long least = -1;
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const long w = waste(boxes[i], boxes[j]);
                if (least < 0 || w < least) least = w, bi = i, bj = j;
            }
        }
        boxes[bi] = boxes[bi].unite(boxes[bj]);
        boxes[bj] = boxes.back();
        boxes.pop_back();
    }
    long area = 0;
    for (const PixelBox& b : boxes) area += b.area();
    if (double(area) > kWholeShare * double(whole.area())) boxes.assign(1, whole);
}

}  // namespace

size_t FrameRecording::mostBoxes() const {
    // The software renderer pays for pixels and hardly for calls: many tight boxes. A GPU
    // pays for calls and hardly for pixels: two boxes, which keep the busiest round frame
    // within a call per texture and particle system (a dozen took 36 calls where the frame
    // drawn whole takes 16; two take 13, three 19).
    constexpr size_t kSoftwareBoxes = 12, kGpuBoxes = 2;
    return softwareClips_ ? kSoftwareBoxes : kGpuBoxes;
}

// clear() must come first, since it also zeroes the size. `softwareClips` decides whether draws
// note their rounded rectangles, which settle() later needs.
void FrameRecording::start(int width, int height, Size design, bool softwareClips) {
    clear();
    width_ = width;
    height_ = height;
    design_ = design;
    softwareClips_ = softwareClips;
}

namespace {
// The software renderer copies two textured triangles that make an upright rectangle
// as a rectangle rounded to pixels, unless it maps whole texels to whole pixels one to
// one; a clip through such a copy moves which texels land where. Adds the pixels of each
// pair of consecutive triangles of a draw that may be such a copy to `out`; false when
// the draw's indices cannot be followed (then the whole draw counts).
bool addRoundedRectangles(const Texture* texture, const Vertex* v, int vertexCount,
                          const int* indices, int indexCount, float sx, float sy, float height,
                          std::vector<PixelBox>& out) {
    if (!texture) return true;
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    auto whole = [](float f) { return std::floor(f) == f; };
    for (int k = 0; k + 6 <= indexCount; k += 6) {
        float xs[2], ys[2];
        int nx = 0, ny = 0;
        bool upright = true;
        for (int i = 0; i < 6 && upright; ++i) {
            const int at = indices[k + i];
            if (at < 0 || at >= vertexCount) return false;
            const float x = v[at].pos.x * sx, y = (height - v[at].pos.y) * sy;
            // Gathers the distinct x and y values of the six corners; a third one in either
            // direction means the pair is no upright rectangle. Corners at 10 and 20 across, 30
            // and 40 down, leave exactly two of each.
            if (std::find(xs, xs + nx, x) == xs + nx) {
                if (nx == 2)
                    upright = false;
                else
                    xs[nx++] = x;
            }
            if (std::find(ys, ys + ny, y) == ys + ny) {
                if (ny == 2)
                    upright = false;
                else
                    ys[ny++] = y;
            }
        }
        if (!upright || nx != 2 || ny != 2) continue;  // drawn as triangles
        constexpr float kFar = 1e7f;
        // Written as a negated test so that a value that is not a number fails it too. It also
        // keeps the conversions to int further down within range.
        if (!(std::fabs(xs[0]) < kFar && std::fabs(xs[1]) < kFar && std::fabs(ys[0]) < kFar &&
              std::fabs(ys[1]) < kFar))
            return false;
        // A rectangle: one to one between whole pixels and whole texels, or rounded.
        bool rounded = !whole(xs[0]) || !whole(xs[1]) || !whole(ys[0]) || !whole(ys[1]);
        // Whole pixel edges are not enough: the texels at the corners must be whole as well, and
        // every side must span as many texels as pixels.
        for (int i = 0; i < 6 && !rounded; ++i) {
            const Vertex& a = v[indices[k + i]];
            const float u = a.u * tw, t = a.v * th;
            if (!whole(u) || !whole(t)) rounded = true;
            for (int j = 0; j < 6 && !rounded; ++j) {
                const Vertex& b = v[indices[k + j]];
                const float dx = std::fabs(b.pos.x - a.pos.x) * sx;
                const float dy = std::fabs(b.pos.y - a.pos.y) * sy;
                // A side 32 pixels long over 32 texels matches; the same texels stretched over 64
                // pixels do not. Adding `du` and `dv` lets a picture turned by a quarter match
                // too, as there the texels run along the other axis.
                const float du = std::fabs(b.u * tw - u), dv = std::fabs(b.v * th - t);
                // Along one side only one of x and y moves: its texels must match it.
                if ((dy == 0 && dx > 0 && du + dv != dx) || (dx == 0 && dy > 0 && du + dv != dy))
                    rounded = true;
            }
        }
        // One pixel of margin covers rounding either way: edges at 10.4 and 20.6 give 9 to 22.
        if (rounded)
            out.push_back(PixelBox{int(std::floor(std::min(xs[0], xs[1]))) - 1,
                                   int(std::floor(std::min(ys[0], ys[1]))) - 1,
                                   int(std::ceil(std::max(xs[0], xs[1]))) + 1,
                                   int(std::ceil(std::max(ys[0], ys[1]))) + 1});
    }
    return true;
}
}  // namespace

void FrameRecording::clear() {
    width_ = height_ = 0;
    ops_.clear();
    vertices_.clear();
    indices_.clear();
    rounded_.clear();
    clips_.clear();
    depth_ = 0;
    openPictures_.clear();
    pictures_.clear();
    pictureBegins_.clear();
    opacity = 1.0f;
    color = Color3{};
}

PixelBox FrameRecording::pixelClip(const Rect& world) const {
    const SDL_Rect r = clipPixels(world, float(width_) / design_.width,
                                  float(height_) / design_.height, design_.height);
    return PixelBox{r.x, r.y, r.x + r.w, r.y + r.h};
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
    // Offsets, not pointers, because the shared arrays may move in memory as later draws are
    // added.
    op.firstVertex = vertices_.size();
    op.vertexCount = size_t(vertexCount);
    op.firstIndex = indices_.size();
    op.indexCount = size_t(indexCount);
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    indices_.insert(indices_.end(), indices, indices + indexCount);
    // Inside a picture the coordinates are not the target's, so such draws get no clip or box;
    // they matter only through the picture's contents.
    if (depth_ == 0) {
        op.clip = clips_.empty() ? whole() : clips_.back();
        const float sx = float(width_) / design_.width, sy = float(height_) / design_.height;
        float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (int i = 0; i < vertexCount; ++i) {
            const float px = vertices[i].pos.x * sx;
            // World y grows upwards and pixel y downwards: with a design height of 320 on 640
            // pixels, y 300 lands at (320 - 300) * 2 = 40.
            const float py = (design_.height - vertices[i].pos.y) * sy;
            minX = std::min(minX, px), maxX = std::max(maxX, px);
            minY = std::min(minY, py), maxY = std::max(maxY, py);
        }
        // A pixel of slack on every side: renderers round corners either way. Corners
        // far outside (or not numbers) reach everywhere under the clip.
        constexpr float kFar = 1e7f;
        const bool inRange = minX > -kFar && minY > -kFar && maxX < kFar && maxY < kFar &&
                             minX <= maxX && minY <= maxY;
        // Edges at 10.2 and 19.8 give 9 to 21. The range test comes first because converting a
        // float that does not fit an int is undefined.
        const PixelBox touched =
            inRange ? PixelBox{int(std::floor(minX)) - 1, int(std::floor(minY)) - 1,
                               int(std::ceil(maxX)) + 1, int(std::ceil(maxY)) + 1}
                    : whole();
        op.box = touched.intersect(op.clip).intersect(whole());
        if (softwareClips_) {
            op.firstRounded = rounded_.size();
            if (!addRoundedRectangles(texture, vertices, vertexCount, indices, indexCount, sx, sy,
                                      design_.height, rounded_))
                rounded_.push_back(op.box);
            op.roundedCount = rounded_.size() - op.firstRounded;
        }
    }
    {
        // The fields hashed are those sameDraw compares, while places in the shared arrays are
        // left out: the same draw must hash alike wherever it stands in the list.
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
    // A clip inside a picture is recorded for replay only; the stack holds the target's clips,
    // which cut the boxes of depth 0 draws.
    if (depth_ != 0) return;
    PixelBox c = pixelClip(world);
    // Nested clips narrow each other: 0 to 100 and then 50 to 150 leaves 50 to 100. popClip can
    // then simply drop the last entry.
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

void FrameRecording::openPicture(bool wholeArea, const Rect& area) {
    Op op;
    op.kind = Kind::BeginOffscreen;
    op.depth = depth_;
    op.wholeArea = wholeArea;
    op.area = area;
    ops_.push_back(op);
    // Keeps the operation's index, since the list may move as it grows. The depth rises only after
    // the begin is stored and falls before the end is, so both carry the depth outside the
    // picture; samePicture and replay find the matching end by that.
    openPictures_.push_back(int(ops_.size() - 1));
    ++depth_;
}

OffscreenArea FrameRecording::pictureArea(bool wholeArea, const Rect& area) const {
    // Where the kept frame's context will make the picture (see smallOffscreenArea).
    return wholeArea || !softwareClips_
               ? OffscreenArea{0, 0, int(design_.width), int(design_.height)}
               : smallOffscreenArea(area, design_);
}

void FrameRecording::beginOffscreen() {
    openPicture(true, Rect{});
}

OffscreenArea FrameRecording::beginOffscreen(const Rect& area) {
    openPicture(false, area);
    return pictureArea(false, area);
}

Texture* FrameRecording::endOffscreen() {
    // An end without a begin records nothing and returns null.
    if (openPictures_.empty()) return nullptr;
    const size_t beginAt = size_t(openPictures_.back());
    // Numbers are given as pictures close, so an inner picture gets a lower one than the picture
    // around it. `pictures_` and `pictureBegins_` grow together here and are indexed by this
    // number.
    ops_[beginAt].picture = int(pictures_.size());
    const Op begin = ops_[beginAt];  // a copy: ops_ grows below
    openPictures_.pop_back();
    --depth_;
    Op op;
    op.kind = Kind::EndOffscreen;
    op.depth = depth_;
    op.picture = int(pictures_.size());
    ops_.push_back(op);
    // What the picture shows, in one number: its operations' kinds, draws and clips.
    Hasher h;
    h.value(begin.wholeArea);
    h.value(begin.area);
    // Stops short of the end operation just added, which carries the picture's number and nothing
    // about its contents.
    for (size_t i = beginAt + 1; i + 1 < ops_.size(); ++i) {
        const Op& inner = ops_[i];
        h.value(inner.kind);
        h.value(inner.hash);
        h.value(inner.area);
    }
    ops_[beginAt].hash = h.h;
    pictureBegins_.push_back(beginAt);
    const OffscreenArea a = pictureArea(begin.wholeArea, begin.area);
    // A stand-in that the later draw of the picture names; the real picture is made
    // when the list is drawn.
    Texture* standIn = Texture::adopt(nullptr, a.width, a.height, "offscreen");
    pictures_.emplace_back(standIn, op.picture);
    return standIn;
}

bool FrameRecording::samePicture(int picture, const FrameRecording& other, int otherPicture) const {
    if (picture < 0 || otherPicture < 0 || size_t(picture) >= pictureBegins_.size() ||
        size_t(otherPicture) >= other.pictureBegins_.size())
        return false;
    size_t i = pictureBegins_[size_t(picture)], j = other.pictureBegins_[size_t(otherPicture)];
    const Op& begin = ops_[i];
    const Op& otherBegin = other.ops_[j];
    if (begin.hash != otherBegin.hash || begin.wholeArea != otherBegin.wholeArea ||
        !(begin.area == otherBegin.area))
        return false;
    // Walks both pictures in step. The closing end must be tested before the test for picture
    // numbers, because it carries a number itself and would otherwise make every picture differ.
    for (++i, ++j; i < ops_.size() && j < other.ops_.size(); ++i, ++j) {
        const Op& a = ops_[i];
        const Op& b = other.ops_[j];
        if (a.kind != b.kind) return false;
        if (a.kind == Kind::EndOffscreen && a.depth == begin.depth) return true;
        // A picture within the picture is made anew each time: not the same.
        if (a.kind == Kind::BeginOffscreen || a.picture >= 0 || b.picture >= 0) return false;
        if (a.kind == Kind::Draw && !sameDraw(a, other, b)) return false;
        if (a.kind == Kind::PushClip && !(a.area == b.area)) return false;
    }
    return false;
}

// The hash and the cheap fields turn most unequal pairs away early; the full comparison then keeps
// two draws with a colliding hash apart. Indices compare directly because they count from each
// draw's own first vertex.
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

void FrameRecording::pairDraws(const FrameRecording& before, std::vector<int>& partners,
                               std::vector<char>* beforePaired) const {
    partners.assign(ops_.size(), -1);
    if (beforePaired) beforePaired->assign(before.ops_.size(), 0);
    // The draws on the target itself, in order, of both frames.
    std::vector<int>& was = scratch_.was;
    was.clear();
    for (size_t i = 0; i < before.ops_.size(); ++i)
        if (before.ops_[i].kind == Kind::Draw && before.ops_[i].depth == 0) was.push_back(int(i));
    auto pair = [&](size_t i, size_t w) {
        partners[i] = int(w);
        if (beforePaired) (*beforePaired)[w] = 1;
    };
    auto pairs = [](const Op& op) {
        return op.kind == Kind::Draw && op.depth == 0 && op.picture < 0;
    };
    // In order while both frames draw the same (most frames, up to what changed): each draw
    // pairs with the next of before's, as the search below would pair it.
    size_t next = 0;  // the first draw of `was` not yet passed
    size_t i = 0;
    for (; i < ops_.size() && next < was.size(); ++i) {
        const Op& op = ops_[i];
        if (!pairs(op)) continue;
        const Op& old = before.ops_[size_t(was[next])];
        if (old.picture >= 0 || !sameDraw(op, before, old)) break;
        pair(i, size_t(was[next]));
        ++next;
    }
    if (i == ops_.size() || next == was.size()) return;
    // Past the first difference: each draw pairs with the first equal one after the last
    // paired, found among before's draws of the same hash.
    auto& byHash = scratch_.byHash;
    byHash.clear();
    for (size_t k = next; k < was.size(); ++k)
        byHash.emplace_back(before.ops_[size_t(was[k])].hash, int(k));
    std::sort(byHash.begin(), byHash.end());
    std::vector<int>& cursor = scratch_.cursor;
    cursor.resize(byHash.size());
    for (size_t e = 0; e < byHash.size(); ++e) cursor[e] = int(e);
    for (; i < ops_.size(); ++i) {
        const Op& op = ops_[i];
        if (!pairs(op)) continue;
        const auto found = std::lower_bound(
            byHash.begin(), byHash.end(), std::make_pair(op.hash, std::numeric_limits<int>::min()));
        if (found == byHash.end() || found->first != op.hash) continue;
        int& runCursor = cursor[size_t(found - byHash.begin())];
        size_t c = size_t(runCursor);
        auto inRun = [&](size_t t) { return t < byHash.size() && byHash[t].first == op.hash; };
        while (inRun(c) && size_t(byHash[c].second) < next) ++c;
        for (size_t t = c; inRun(t); ++t) {
            const size_t k = size_t(byHash[t].second);
            const size_t w = size_t(was[k]);
            const Op& old = before.ops_[w];
            if (old.picture >= 0 || !sameDraw(op, before, old)) continue;
            pair(i, w);
            next = k + 1;
            c = t + 1;
            break;
        }
        runCursor = int(c);
    }
}

void FrameRecording::changesSince(const FrameRecording& before, std::vector<PixelBox>& changed,
                                  std::vector<int>* partnersOut) const {
    changed.clear();
    std::vector<int>& partners = partnersOut ? *partnersOut : scratch_.partners;
    if (!before.isStarted() || before.width_ != width_ || before.height_ != height_ ||
        !(before.design_ == design_)) {
        partners.assign(ops_.size(), -1);
        changed.push_back(whole());
        return;
    }
    // Pair equal draws in the same order (greedily); what is left changed. A pixel
    // outside every changed draw sees the same paired draws in the same order.
    std::vector<char>& beforePaired = scratch_.paired;
    pairDraws(before, partners, &beforePaired);
    for (size_t i = 0; i < ops_.size(); ++i) {
        const Op& op = ops_[i];
        if (op.kind == Kind::Draw && op.depth == 0 && partners[i] < 0 && !op.box.empty())
            changed.push_back(op.box);
    }
    for (size_t i = 0; i < before.ops_.size(); ++i) {
        const Op& op = before.ops_[i];
        if (op.kind == Kind::Draw && op.depth == 0 && !beforePaired[i] && !op.box.empty())
            changed.push_back(op.box);
    }
    settle(changed);
}

void FrameRecording::settle(std::vector<PixelBox>& boxes) const {
    mergeBoxes(boxes, whole(), mostBoxes());
    // A draw that a changed area only cuts through, which a clip would draw differently,
    // is drawn whole: its area joins the changed one, until no such draw is left.
    bool grew = softwareClips_;
    while (grew) {
        grew = false;
        for (const Op& op : ops_) {
            if (op.kind != Kind::Draw || op.depth != 0) continue;
            for (size_t r = op.firstRounded; r < op.firstRounded + op.roundedCount; ++r) {
                const PixelBox copy = rounded_[r].intersect(op.box);
                for (PixelBox& b : boxes) {
                    if (!copy.overlaps(b) || copy.unite(b) == b) continue;
                    b = b.unite(copy);
                    grew = true;
                }
            }
        }
        if (grew) mergeBoxes(boxes, whole(), mostBoxes());
    }
}

// Draws just the marked draws on the target, in order. Clip operations are not run here; each draw
// brings its final clip in pixels, pushed and popped around it, and one whose clip is empty is
// passed over.
void FrameRecording::drawMarked(SdlRenderContext& ctx, const std::vector<char>& marked) const {
    for (size_t i = 0; i < ops_.size() && i < marked.size(); ++i) {
        const Op& op = ops_[i];
        if (!marked[i] || op.kind != Kind::Draw || op.depth != 0 || op.picture >= 0) continue;
        if (op.clip.empty()) continue;
        const bool clipped = !(op.clip == whole());
        if (clipped) ctx.pushPixelClip(op.clip.rect());
        ctx.opacity = 1.0f;
        ctx.drawTriangles(op.texture, vertices_.data() + op.firstVertex, int(op.vertexCount),
                          indices_.data() + op.firstIndex, int(op.indexCount), op.blend);
        if (clipped) ctx.popClip();
    }
}

void FrameRecording::copyMarked(const std::vector<char>& marked, FrameRecording& out) const {
    out.start(width_, height_, design_, softwareClips_);
    for (size_t i = 0; i < ops_.size() && i < marked.size(); ++i) {
        const Op& op = ops_[i];
        if (!marked[i] || op.kind != Kind::Draw || op.depth != 0 || op.picture >= 0) continue;
        Op copy = op;
        copy.texture = nullptr;  // only compared, never drawn
        copy.firstVertex = out.vertices_.size();
        copy.firstIndex = out.indices_.size();
        copy.firstRounded = copy.roundedCount = 0;
        out.vertices_.insert(out.vertices_.end(), vertices_.begin() + long(op.firstVertex),
                             vertices_.begin() + long(op.firstVertex + op.vertexCount));
        out.indices_.insert(out.indices_.end(), indices_.begin() + long(op.firstIndex),
                            indices_.begin() + long(op.firstIndex + op.indexCount));
        out.ops_.push_back(copy);
    }
}

void FrameRecording::underBase(const std::vector<char>& marked, std::vector<PixelBox>& out) const {
    // Walking back: the union of the marked draws seen so far (those that come later)
    // is checked against each unmarked one; a box of boxes keeps the test cheap.
    std::vector<PixelBox>& later = scratch_.boxes;
    later.clear();
    PixelBox laterAll;
    for (size_t i = ops_.size(); i-- > 0;) {
        const Op& op = ops_[i];
        if (op.kind != Kind::Draw || op.depth != 0 || op.box.empty()) continue;
        const bool isMarked = i < marked.size() && marked[i];
        if (isMarked) {
            later.push_back(op.box);
            laterAll = laterAll.unite(op.box);
            continue;
        }
        if (!op.box.overlaps(laterAll)) continue;
        for (const PixelBox& b : later) {
            if (!b.overlaps(op.box)) continue;
            out.push_back(op.box);
            break;
        }
    }
    settle(out);
}

void FrameRecording::unmarkOverUnmarked(std::vector<char>& marked) const {
    std::vector<PixelBox>& unmarked = scratch_.boxes;
    unmarked.clear();
    PixelBox all;
    for (size_t i = 0; i < ops_.size(); ++i) {
        const Op& op = ops_[i];
        if (op.kind != Kind::Draw || op.depth != 0 || op.box.empty()) continue;
        bool isMarked = i < marked.size() && marked[i];
        if (isMarked && op.box.overlaps(all)) {
            for (const PixelBox& b : unmarked) {
                if (!b.overlaps(op.box)) continue;
                marked[i] = 0;
                isMarked = false;
                break;
            }
        }
        if (isMarked) continue;
        unmarked.push_back(op.box);
        all = all.unite(op.box);
    }
}

// Adds up box areas, so pixels under two marked draws count twice.
long FrameRecording::markedArea(const std::vector<char>& marked) const {
    long area = 0;
    for (size_t i = 0; i < ops_.size() && i < marked.size(); ++i)
        if (marked[i] && ops_[i].kind == Kind::Draw && ops_[i].depth == 0)
            area += ops_[i].box.area();
    return area;
}

void FrameRecording::replay(SdlRenderContext& ctx, const PixelBox& box, const KeptBase* base,
                            const KeptPictures* pictures) const {
    auto inBase = [&](size_t i) {
        return base && base->drawn && i < base->drawn->size() && (*base->drawn)[i];
    };
    // Off-screen pictures shown in the box are drawn; the others are left out whole.
    std::vector<char>& shown = scratch_.shown;
    shown.assign(pictures_.size(), 0);
    for (const Op& op : ops_)
        if (op.kind == Kind::Draw && op.depth == 0 && op.picture >= 0 && op.box.overlaps(box))
            shown[size_t(op.picture)] = 1;
    std::vector<Texture*>& made = scratch_.made;
    made.assign(pictures_.size(), nullptr);
    std::vector<RefPtr<Texture>>* kept = pictures ? pictures->nowMade : nullptr;
    if (kept) kept->resize(pictures_.size());
    // A picture made already for this frame (in another box), or one the frame before
    // made of the same operations.
    auto madeBefore = [&](int p) -> Texture* {
        if (!kept) return nullptr;
        RefPtr<Texture>& mine = (*kept)[size_t(p)];
        if (!mine && pictures->before && pictures->beforeMade) {
            const std::vector<RefPtr<Texture>>& old = *pictures->beforeMade;
            for (size_t q = 0; q < old.size() && !mine; ++q)
                if (old[q] && samePicture(p, *pictures->before, int(q))) mine = old[q];
        }
        return mine.get();
    };
    bool skipping = false;  // inside a picture at depth 0 that is not drawn again
    for (size_t i = 0; i < ops_.size(); ++i) {
        const Op& op = ops_[i];
        if (op.depth == 0 && op.kind == Kind::BeginOffscreen && op.picture >= 0) {
            if (!shown[size_t(op.picture)]) {
                skipping = true;
            } else if (Texture* t = madeBefore(op.picture)) {
                made[size_t(op.picture)] = t;
                skipping = true;
            }
        }
        if (skipping) {
            if (op.depth == 0 && op.kind == Kind::EndOffscreen) skipping = false;
            continue;
        }
        switch (op.kind) {
            case Kind::Draw: {
                if (op.depth == 0 && (!op.box.overlaps(box) || inBase(i))) break;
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
                if (kept && op.depth == 0) (*kept)[size_t(op.picture)] = made[size_t(op.picture)];
                break;
        }
    }
}

}  // namespace stage
