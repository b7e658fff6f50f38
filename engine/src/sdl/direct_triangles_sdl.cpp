#include "sdl/direct_triangles_sdl.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sdl/sdl_display.h"

namespace stage::sdl {

namespace {

// SDL keeps triangle corners in fixed point with one fractional bit, a pixel's centre at
// its corner plus one half.
constexpr int kFixedBits = 1;
// Corners further out than this (in fixed point: 4096 pixels) are left to SDL: the edge
// products, which SDL works out in 32 bits, stay well inside them up to here.
constexpr int kMaxFixed = 1 << 13;

struct Point {
    int x, y;
};

int cross(const Point& a, const Point& b, int cx, int cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// The top-left rule: a pixel centre exactly on an edge belongs to the triangle only when
// the edge is a top or a left one.
bool isTopLeft(const Point& a, const Point& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

struct Channels {
    int r, g, b, a;  // bit shifts of the four 8-bit channels
    Uint32 alphaMask;
};

bool channelsOf(const SDL_PixelFormat* f, Channels& c, bool needAlpha) {
    if (f->BytesPerPixel != 4 || f->Rloss || f->Gloss || f->Bloss ||
        f->format == SDL_PIXELFORMAT_ARGB2101010)
        return false;
    if (f->Amask ? f->Aloss != 0 : needAlpha) return false;
    c = Channels{f->Rshift, f->Gshift, f->Bshift, f->Ashift, f->Amask};
    return true;
}

struct Source {
    const uint8_t* pixels;
    int pitch, width, height;
    Channels ch;
};

struct Target {
    uint8_t* pixels;
    int pitch;
    SDL_Rect bounds;  // the surface cut to the clip
    Channels ch;
    bool hasAlpha;
};

// One pixel as SDL's general triangle routine works it out: the texel modulated by the
// corners' colour, its colour channels then multiplied by its alpha, and blended (or
// added) onto the pixel under it, every division truncating.
template <bool kModColor, bool kModAlpha, bool kAdd, bool kDstAlpha>
inline Uint32 shade(Uint32 s, Uint32 d, const Channels& sc, const Channels& dc, SDL_Color m) {
    Uint32 sA = (s >> sc.a) & 0xFF;
    if constexpr (kModAlpha) sA = sA * m.a / 255;
    const Uint32 dRgb = (0xFFu << dc.r) | (0xFFu << dc.g) | (0xFFu << dc.b);
    // Nothing of the texel shows: the pixel under it is put back as it was read.
    if (sA == 0) return kDstAlpha ? d : (d & dRgb) | dc.alphaMask;
    Uint32 sR = (s >> sc.r) & 0xFF, sG = (s >> sc.g) & 0xFF, sB = (s >> sc.b) & 0xFF;
    if constexpr (kModColor) {
        sR = sR * m.r / 255;
        sG = sG * m.g / 255;
        sB = sB * m.b / 255;
    }
    if constexpr (!kAdd) {
        // A solid texel covers the pixel.
        if (sA == 255) {
            const Uint32 rgb = (sR << dc.r) | (sG << dc.g) | (sB << dc.b);
            return kDstAlpha ? rgb | (0xFFu << dc.a) : rgb | dc.alphaMask;
        }
    }
    Uint32 dR = (d >> dc.r) & 0xFF, dG = (d >> dc.g) & 0xFF, dB = (d >> dc.b) & 0xFF;
    Uint32 dA = kDstAlpha ? (d >> dc.a) & 0xFF : 0xFF;
    if (sA < 255) {
        sR = sR * sA / 255;
        sG = sG * sA / 255;
        sB = sB * sA / 255;
    }
    if constexpr (kAdd) {
        dR = std::min<Uint32>(sR + dR, 255);
        dG = std::min<Uint32>(sG + dG, 255);
        dB = std::min<Uint32>(sB + dB, 255);
    } else {
        dR = sR + (255 - sA) * dR / 255;
        dG = sG + (255 - sA) * dG / 255;
        dB = sB + (255 - sA) * dB / 255;
        dA = sA + (255 - sA) * dA / 255;
    }
    const Uint32 rgb = (dR << dc.r) | (dG << dc.g) | (dB << dc.b);
    return kDstAlpha ? rgb | (dA << dc.a) : rgb | dc.alphaMask;
}

// The per-triangle set-up SDL does, kept for the row loop.
struct Setup {
    SDL_Rect box;                // pixels to visit, already cut to the target
    int area;                    // twice the triangle's area, in fixed point, positive
    int step[3], rowStep[3];     // edge values' change per pixel along x and per row
    int row[3];                  // edge values at the centre of the box's first pixel
    int bias[3];                 // -1 where the top-left rule leaves out the edge itself
    int64_t su0, su1, sv0, sv1;  // texel coordinates against the third corner's
    int64_t su2Area, sv2Area;
};

// False when SDL would draw nothing; `supported` is cleared where this cannot draw it
// the same (a texel read outside the texture, values past 32 bits).
bool setUp(Point d0, Point d1, Point d2, Point s0, Point s1, Point s2, const Source& src,
           const Target& dst, Setup& t, bool& supported) {
    for (const Point* p : {&d0, &d1, &d2}) {
        if (std::abs(p->x) > kMaxFixed || std::abs(p->y) > kMaxFixed) {
            supported = false;
            return false;
        }
    }
    int area = cross(d0, d1, d2.x, d2.y);
    if (area == 0) return false;

    const int minX = std::min({d0.x, d1.x, d2.x}), maxX = std::max({d0.x, d1.x, d2.x});
    const int minY = std::min({d0.y, d1.y, d2.y}), maxY = std::max({d0.y, d1.y, d2.y});
    SDL_Rect box{minX >> kFixedBits, minY >> kFixedBits, (maxX - minX) >> kFixedBits,
                 (maxY - minY) >> kFixedBits};

    // The texel coordinates reach their largest values: SDL steps them one back so that
    // the last row and column are inside the picture.
    {
        const int sMinX = std::min({s0.x, s1.x, s2.x}), sMaxX = std::max({s0.x, s1.x, s2.x});
        const int sMinY = std::min({s0.y, s1.y, s2.y}), sMaxY = std::max({s0.y, s1.y, s2.y});
        if (sMaxX - sMinX > 0) {
            for (Point* s : {&s0, &s1, &s2})
                if (s->x == sMaxX) --s->x;
        }
        if (sMaxY - sMinY > 0) {
            for (Point* s : {&s0, &s1, &s2})
                if (s->y == sMaxY) --s->y;
        }
        for (const Point* s : {&s0, &s1, &s2}) {
            if (s->x < 0 || s->y < 0 || s->x >= src.width || s->y >= src.height) {
                supported = false;
                return false;
            }
        }
    }

    const int x0 = std::max(box.x, dst.bounds.x);
    const int y0 = std::max(box.y, dst.bounds.y);
    const int x1 = std::min(box.x + box.w, dst.bounds.x + dst.bounds.w);
    const int y1 = std::min(box.y + box.h, dst.bounds.y + dst.bounds.h);
    if (x1 <= x0 || y1 <= y0) return false;
    box = SDL_Rect{x0, y0, x1 - x0, y1 - y0};

    const bool clockwise = area > 0;
    area = std::abs(area);
    const int64_t s2xArea = int64_t(s2.x) * area, s2yArea = int64_t(s2.y) * area;
    if (s2xArea > INT32_MAX || s2yArea > INT32_MAX) {
        supported = false;  // SDL's own product overflows here
        return false;
    }
    const int sign = clockwise ? 1 : -1;
    t.box = box;
    t.area = area;
    t.step[0] = sign * ((d1.y - d2.y) << kFixedBits);
    t.step[1] = sign * ((d2.y - d0.y) << kFixedBits);
    t.step[2] = sign * ((d0.y - d1.y) << kFixedBits);
    t.rowStep[0] = sign * ((d2.x - d1.x) << kFixedBits);
    t.rowStep[1] = sign * ((d0.x - d2.x) << kFixedBits);
    t.rowStep[2] = sign * ((d1.x - d0.x) << kFixedBits);
    const int px = (box.x << kFixedBits) + (1 << kFixedBits) / 2;
    const int py = (box.y << kFixedBits) + (1 << kFixedBits) / 2;
    t.row[0] = sign * cross(d1, d2, px, py);
    t.row[1] = sign * cross(d2, d0, px, py);
    t.row[2] = sign * cross(d0, d1, px, py);
    t.bias[0] = isTopLeft(d1, d2, clockwise) ? 0 : -1;
    t.bias[1] = isTopLeft(d2, d0, clockwise) ? 0 : -1;
    t.bias[2] = isTopLeft(d0, d1, clockwise) ? 0 : -1;
    t.su0 = s0.x - s2.x;
    t.su1 = s1.x - s2.x;
    t.sv0 = s0.y - s2.y;
    t.sv1 = s1.y - s2.y;
    t.su2Area = s2xArea;
    t.sv2Area = s2yArea;
    return true;
}

// A texel coordinate, (w0·a + w1·b + c) / area, carried along a row: quotient and
// remainder step by fixed amounts (the same for every row of a triangle), so no pixel
// divides.
struct Step {
    int64_t dq = 0, dr = 0, area = 1;
    Step(int64_t dn, int64_t a) : dq(floorDiv(dn, a)), dr(dn - dq * a), area(a) {}
};

struct Carried {
    int64_t q, r;
    Carried(int64_t n, const Step& s) : q(floorDiv(n, s.area)), r(n - q * s.area) {}
    // Moves one pixel on; returns how far the quotient moved.
    int64_t next(const Step& s) {
        r += s.dr;
        const bool carry = r >= s.area;
        r -= carry ? s.area : 0;
        const int64_t moved = s.dq + carry;
        q += moved;
        return moved;
    }
};

// The pictures' texels (ABGR8888) on the window's pixels (RGB888): the shifts known here
// let the compiler keep the pixel loop in registers.
constexpr Channels kPictureChannels{0, 8, 16, 24, 0xFF000000u};
constexpr Channels kWindowChannels{16, 8, 0, 0, 0};

bool sameChannels(const Channels& a, const Channels& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a && a.alphaMask == b.alphaMask;
}

template <bool kModColor, bool kModAlpha, bool kAdd, bool kDstAlpha, bool kUsual>
void fill(const Setup& t, const Source& src, const Target& dst, SDL_Color m) {
    const Channels& sc = kUsual ? kPictureChannels : src.ch;
    const Channels& dc = kUsual ? kWindowChannels : dst.ch;
    int row[3] = {t.row[0], t.row[1], t.row[2]};
    const Step du(int64_t(t.step[0]) * t.su0 + int64_t(t.step[1]) * t.su1, t.area);
    const Step dv(int64_t(t.step[0]) * t.sv0 + int64_t(t.step[1]) * t.sv1, t.area);
    // Where each edge cuts a row, carried from row to row as the texel positions are along
    // one: an edge value rising along x gives the first pixel inside it,
    // ceil(-(value + bias) / step); a falling one the last, floor((value + bias) / -step).
    struct EdgeCut {
        bool rising = false, level = false;
        Step perRow{0, 1};
        Carried at{0, Step{0, 1}};
    } cuts[3];
    for (int e = 0; e < 3; ++e) {
        const int64_t v = int64_t(row[e]) + t.bias[e], s = t.step[e], rs = t.rowStep[e];
        EdgeCut& c = cuts[e];
        c.level = s == 0;
        c.rising = s > 0;
        if (c.level) continue;
        c.perRow = c.rising ? Step(-rs, s) : Step(rs, -s);
        c.at = c.rising ? Carried(-v + s - 1, c.perRow) : Carried(v, c.perRow);
    }
    for (int y = 0; y < t.box.h; ++y) {
        int64_t from = 0, to = t.box.w;
        for (int e = 0; e < 3; ++e) {
            EdgeCut& c = cuts[e];
            if (c.level) {
                if (int64_t(row[e]) + t.bias[e] < 0) to = 0;
            } else if (c.rising) {
                from = std::max(from, c.at.q);
                c.at.next(c.perRow);
            } else {
                to = std::min(to, c.at.q + 1);
                c.at.next(c.perRow);
            }
        }
        if (from < to) {
            const int64_t w0 = row[0] + from * t.step[0], w1 = row[1] + from * t.step[1];
            Carried u(w0 * t.su0 + w1 * t.su1 + t.su2Area, du);
            Carried v(w0 * t.sv0 + w1 * t.sv1 + t.sv2Area, dv);
            const uint8_t* texelRow = src.pixels + v.q * src.pitch;
            auto* out = reinterpret_cast<Uint32*>(dst.pixels + size_t(t.box.y + y) * dst.pitch) +
                        t.box.x + from;
            for (int64_t x = from; x < to; ++x, ++out) {
                const Uint32 s = reinterpret_cast<const Uint32*>(texelRow)[u.q];
                *out = shade<kModColor, kModAlpha, kAdd, kDstAlpha>(s, *out, sc, dc, m);
                u.next(du);
                texelRow += v.next(dv) * src.pitch;
            }
        }
        for (int e = 0; e < 3; ++e) row[e] += t.rowStep[e];
    }
}

using FillFn = void (*)(const Setup&, const Source&, const Target&, SDL_Color);

// The fills for one modulation and blend: onto a window without alpha, with alpha, and
// from the usual formats.
template <bool kModColor, bool kModAlpha, bool kAdd>
constexpr std::array<FillFn, 3> fillsFor() {
    return {fill<kModColor, kModAlpha, kAdd, false, false>,
            fill<kModColor, kModAlpha, kAdd, true, false>,
            fill<kModColor, kModAlpha, kAdd, false, true>};
}

// Indexed by colour modulation × 4 + alpha modulation × 2 + adding.
constexpr std::array<std::array<FillFn, 3>, 8> kFills = {
    fillsFor<false, false, false>(), fillsFor<false, false, true>(), fillsFor<false, true, false>(),
    fillsFor<false, true, true>(),   fillsFor<true, false, false>(), fillsFor<true, false, true>(),
    fillsFor<true, true, false>(),   fillsFor<true, true, true>()};

FillFn pickFill(bool modColor, bool modAlpha, bool add, const Source& src, const Target& dst) {
    const bool usual =
        sameChannels(src.ch, kPictureChannels) && sameChannels(dst.ch, kWindowChannels);
    const size_t kind = usual ? 2 : dst.hasAlpha ? 1 : 0;
    return kFills[size_t(modColor) * 4 + size_t(modAlpha) * 2 + size_t(add)][kind];
}

bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Whether SDL takes the triangles `prev` and `cur` for an upright rectangle and copies it
// instead of filling two triangles: they share two corners, the two others make right
// angles with the corners found top-left and bottom-right, and all four share one colour.
bool sdlDrawsAsRectangle(const SDL_Vertex* v, const int* prev, const int* cur) {
    int shared = 0;
    for (int j = 0; j < 3; ++j)
        if (prev[j] == cur[0] || prev[j] == cur[1] || prev[j] == cur[2]) ++shared;
    if (shared != 2) return false;
    const int k0 = cur[0], k1 = cur[1], k2 = cur[2];
    const float x0 = v[k0].position.x, y0 = v[k0].position.y;
    const float x1 = v[k1].position.x, y1 = v[k1].position.y;
    const float x2 = v[k2].position.x, y2 = v[k2].position.y;
    int a, b;
    if (x0 <= x1 && y0 <= y1)
        a = (x0 <= x2 && y0 <= y2) ? k0 : k2;
    else
        a = (x1 <= x2 && y1 <= y2) ? k1 : k2;
    if (x0 >= x1 && y0 >= y1)
        b = (x0 >= x2 && y0 >= y2) ? k0 : k2;
    else
        b = (x1 >= x2 && y1 >= y2) ? k1 : k2;
    const int c = (k0 != a && k0 != b) ? k0 : (k1 != a && k1 != b) ? k1 : k2;
    const int c2 = (prev[0] != a && prev[0] != b)   ? prev[0]
                   : (prev[1] != a && prev[1] != b) ? prev[1]
                                                    : prev[2];
    auto rightAngle = [&](int k) {
        const SDL_FPoint& p = v[a].position;
        const SDL_FPoint& q = v[b].position;
        const SDL_FPoint& r = v[k].position;
        return (p.x == r.x && q.y == r.y) || (p.y == r.y && q.x == r.x);
    };
    if (!rightAngle(c) || !rightAngle(c2)) return false;
    return sameColor(v[a].color, v[b].color) && sameColor(v[a].color, v[c].color) &&
           sameColor(v[a].color, v[c2].color);
}

// Where the drawing goes: `surface`, which the renderer draws on when it has no target,
// cut to the renderer's clip. False when the renderer does not draw there one to one.
bool surfaceTarget(SDL_Renderer* renderer, SDL_Surface* surface, Target& out) {
    if (SDL_GetRenderTarget(renderer)) return false;
    float scaleX = 0, scaleY = 0;
    SDL_RenderGetScale(renderer, &scaleX, &scaleY);
    if (scaleX != 1.0f || scaleY != 1.0f) return false;
    if (!surface || SDL_MUSTLOCK(surface) || !channelsOf(surface->format, out.ch, false))
        return false;
    // The viewport (the design area's box on a window of another shape) moves the
    // drawing; coordinates and the clip are taken within it, as SDL takes them.
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer, &viewport);
    if (viewport.x < 0 || viewport.y < 0 || viewport.w <= 0 || viewport.h <= 0 ||
        viewport.x + viewport.w > surface->w || viewport.y + viewport.h > surface->h)
        return false;
    out.pixels = static_cast<uint8_t*>(surface->pixels) + size_t(viewport.y) * surface->pitch +
                 size_t(viewport.x) * surface->format->BytesPerPixel;
    out.pitch = surface->pitch;
    out.hasAlpha = surface->format->Amask != 0;
    out.bounds = SDL_Rect{0, 0, viewport.w, viewport.h};
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer, &clip);
        const int x0 = std::max(0, clip.x), y0 = std::max(0, clip.y);
        const int x1 = std::min(viewport.w, clip.x + clip.w);
        const int y1 = std::min(viewport.h, clip.y + clip.h);
        if (x1 <= x0 || y1 <= y0)
            out.bounds = SDL_Rect{0, 0, 0, 0};
        else
            out.bounds = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    }
    return true;
}

// Hands triangles to SDL in their place in the order. Those that come one after the other
// go in one call, each with copies of its own corners (a call checks every vertex it is
// given), and SDL pairs them up as it did in the whole batch: corners shared between two
// of them only ever made a pair SDL copies as one rectangle, which is kept together. The
// texture is let go while SDL reads it, and what SDL queued is drawn before this writes
// again; should it not lock again, the rest goes to SDL too.
class Handover {
  public:
    // The triangles waiting to go to SDL, kept from call to call (drawing is done on one
    // thread) so that a frame asks for no memory.
    struct Run {
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    Handover(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, Source& src, Run& run)
        : renderer_(r),
          texture_(t),
          vertices_(v),
          src_(src),
          runVertices_(run.vertices),
          runIndices_(run.indices) {
        runVertices_.clear();
        runIndices_.clear();
    }
    ~Handover() {
        send();
        unlock();
    }
    bool lock() {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
        locked_ = true;
        src_.pixels = static_cast<const uint8_t*>(pixels);
        src_.pitch = pitch;
        return true;
    }
    bool locked() const { return locked_; }
    // Queues one triangle or an SDL rectangle pair (count 3 or 6).
    void queue(const int* indices, int count) {
        const int base = int(runVertices_.size());
        int seen[6];
        int seenCount = 0;
        for (int i = 0; i < count; ++i) {
            int at = 0;
            while (at < seenCount && seen[at] != indices[i]) ++at;
            if (at == seenCount) {
                seen[seenCount++] = indices[i];
                runVertices_.push_back(vertices_[indices[i]]);
            }
            runIndices_.push_back(base + at);
        }
    }
    // Draws what is queued, before anything is written here.
    void send() {
        if (runIndices_.empty()) return;
        const bool wasLocked = locked_;
        unlock();
        SDL_RenderGeometry(renderer_, texture_, runVertices_.data(), int(runVertices_.size()),
                           runIndices_.data(), int(runIndices_.size()));
        SDL_RenderFlush(renderer_);
        runVertices_.clear();
        runIndices_.clear();
        if (wasLocked) lock();
    }

  private:
    void unlock() {
        if (locked_) SDL_UnlockTexture(texture_);
        locked_ = false;
    }
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    const SDL_Vertex* vertices_;
    Source& src_;
    bool locked_ = false;
    std::vector<SDL_Vertex>& runVertices_;
    std::vector<int>& runIndices_;
};

}  // namespace

int drawTrianglesDirect(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                        int vertexCount, const int* indices, int indexCount) {
    SDL_Window* window = renderer ? SDL_RenderGetWindow(renderer) : nullptr;
    if (!window) return -1;
    return drawTrianglesOnSurface(renderer, SDL_GetWindowSurface(window), texture, vertices,
                                  vertexCount, indices, indexCount);
}

int drawTrianglesOnSurface(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Texture* texture,
                           const SDL_Vertex* vertices, int vertexCount, const int* indices,
                           int indexCount) {
    if (!renderer || !isSoftware(renderer) || !texture || !vertices || !indices ||
        indexCount <= 0 || indexCount % 3)
        return -1;
    for (int i = 0; i < indexCount; ++i)
        if (indices[i] < 0 || indices[i] >= vertexCount) return -1;
    for (int i = 0; i < vertexCount; ++i) {
        const SDL_FPoint& uv = vertices[i].tex_coord;
        if (!(uv.x >= 0 && uv.y >= 0 && uv.x <= 1 && uv.y <= 1)) return -1;
    }
    Uint32 format = 0;
    int access = 0, width = 0, height = 0;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    if (SDL_QueryTexture(texture, &format, &access, &width, &height) != 0 ||
        access != SDL_TEXTUREACCESS_STREAMING || SDL_GetTextureBlendMode(texture, &mode) != 0 ||
        (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD))
        return -1;
    SDL_PixelFormat* pixelFormat = SDL_AllocFormat(format);
    Source src{nullptr, 0, width, height, {}};
    const bool formatOk = pixelFormat && channelsOf(pixelFormat, src.ch, true);
    if (pixelFormat) SDL_FreeFormat(pixelFormat);
    Target dst{};
    if (!formatOk || !surfaceTarget(renderer, surface, dst)) return -1;

    // What SDL queued before is drawn first: this writes the pixels itself.
    SDL_RenderFlush(renderer);
    static Handover::Run run;
    Handover sdl(renderer, texture, vertices, src, run);
    if (!sdl.lock()) return -1;

    int filled = 0;
    auto corner = [&](int k, Point& d, Point& s) {
        const SDL_Vertex& v = vertices[k];
        d = Point{int(v.position.x) << kFixedBits, int(v.position.y) << kFixedBits};
        s = Point{int(v.tex_coord.x * float(width)), int(v.tex_coord.y * float(height))};
    };
    auto triangle = [&](const int* k) {
        const SDL_Color c0 = vertices[k[0]].color;
        // Colour varying across it: SDL's own routine.
        if (!sdl.locked() || !sameColor(c0, vertices[k[1]].color) ||
            !sameColor(c0, vertices[k[2]].color))
            return sdl.queue(k, 3);
        Point d[3], s[3];
        for (int i = 0; i < 3; ++i) corner(k[i], d[i], s[i]);
        Setup t;
        bool supported = true;
        if (setUp(d[0], d[1], d[2], s[0], s[1], s[2], src, dst, t, supported)) {
            sdl.send();
            if (!sdl.locked()) return sdl.queue(k, 3);
            const bool modColor = c0.r != 255 || c0.g != 255 || c0.b != 255;
            pickFill(modColor, c0.a != 255, mode == SDL_BLENDMODE_ADD, src, dst)(t, src, dst, c0);
            ++filled;
        } else if (!supported) {
            sdl.queue(k, 3);
        }
    };

    // The pairing SDL does: a triangle waits for the next one, and the two go as one
    // rectangle copy when they make an upright rectangle of one colour.
    int prev[3] = {-1, -1, -1};
    for (int i = 0; i < indexCount; i += 3) {
        const int* cur = indices + i;
        if (prev[0] < 0) {
            std::copy(cur, cur + 3, prev);
            continue;
        }
        if (sdlDrawsAsRectangle(vertices, prev, cur)) {
            const int pair[6] = {prev[0], prev[1], prev[2], cur[0], cur[1], cur[2]};
            sdl.queue(pair, 6);
            prev[0] = -1;
            continue;
        }
        triangle(prev);
        std::copy(cur, cur + 3, prev);
    }
    if (prev[0] >= 0) triangle(prev);
    return filled;
}

}  // namespace stage::sdl
