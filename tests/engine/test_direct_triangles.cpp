// Triangles written straight into the software renderer's window come out as SDL draws
// them, pixel for pixel and byte for byte: turned pictures of every size, pictures half
// off the window, thin slivers, mirrored texture corners, colour and alpha modulation,
// added light, clips (one of them empty), and the draws SDL treats in its own ways
// (upright rectangles it copies, corners of different colours) mixed into one batch; on
// the window and on pictures of other pixel formats, with an alpha channel or without.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "headless_stage.h"
#include "sdl/direct_triangles_sdl.h"
#include "sdl/sdl_display.h"

namespace {

struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using OwnedTexture = std::unique_ptr<SDL_Texture, TextureDeleter>;

// A streaming texture of random texels, a third of them clear and a third solid.
OwnedTexture randomTexture(SDL_Renderer* r, Uint32 format, int w, int h, std::mt19937& rng) {
    SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!t) return nullptr;
    std::vector<Uint32> px(size_t(w) * h);
    for (Uint32& p : px) {
        const Uint32 kind = rng() % 3;
        const Uint32 alpha = kind == 0 ? 0 : kind == 1 ? 255 : rng() % 256;
        p = (rng() & 0x00FFFFFF) | (alpha << 24);
    }
    // The alpha byte is the top one in both formats used here.
    SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
    return OwnedTexture(t);
}

SDL_Color randomColor(std::mt19937& rng) {
    switch (rng() % 4) {
        case 0:
        case 1:
            return SDL_Color{255, 255, 255, 255};
        case 2:
            return SDL_Color{255, 255, 255, Uint8(rng() % 256)};
        default:
            return SDL_Color{Uint8(rng() % 256), Uint8(rng() % 256), Uint8(rng() % 256),
                             Uint8(rng() % 256)};
    }
}

// A batch of quads (corners bl, br, tl, tr; triangles 0 1 2 and 2 1 3) and loose
// triangles, in pixels of a window `w` × `h`.
struct Batch {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

enum class Shape { Turned, Upright, Loose, Sliver, MixedColours };

void addQuad(Batch& b, std::mt19937& rng, float w, float h, Shape shape) {
    std::uniform_real_distribution<float> unit(0, 1);
    const float cx = -60 + unit(rng) * (w + 120), cy = -60 + unit(rng) * (h + 120);
    const float halfW = 1 + unit(rng) * 70,
                halfH = shape == Shape::Sliver ? 0.2f + unit(rng) : 1 + unit(rng) * 70;
    const float angle = shape == Shape::Upright ? 0 : unit(rng) * 6.2832f;
    const float c = std::cos(angle), s = std::sin(angle);
    // A part of the texture, sometimes mirrored, sometimes reaching its far edges.
    float u0 = unit(rng) * 0.5f, u1 = 0.5f + unit(rng) * 0.5f;
    float v0 = unit(rng) * 0.5f, v1 = 0.5f + unit(rng) * 0.5f;
    if (rng() % 4 == 0) u1 = v1 = 1;
    if (rng() % 4 == 0) std::swap(u0, u1);
    if (rng() % 5 == 0) std::swap(v0, v1);
    const SDL_Color colour = randomColor(rng);
    const float corners[4][4] = {{-halfW, halfH, u0, v1},
                                 {halfW, halfH, u1, v1},
                                 {-halfW, -halfH, u0, v0},
                                 {halfW, -halfH, u1, v0}};
    const int base = int(b.vertices.size());
    for (const auto& k : corners) {
        SDL_Vertex v{};
        v.position = SDL_FPoint{cx + k[0] * c - k[1] * s, cy + k[0] * s + k[1] * c};
        v.tex_coord = SDL_FPoint{k[2], k[3]};
        v.color = shape == Shape::MixedColours ? randomColor(rng) : colour;
        b.vertices.push_back(v);
    }
    if (shape == Shape::Loose) b.vertices[size_t(base) + 3].position.x += 5 + unit(rng) * 30;
    for (int i : {0, 1, 2, 2, 1, 3}) b.indices.push_back(base + i);
}

Batch randomBatch(std::mt19937& rng, float w, float h, int quads) {
    Batch b;
    for (int i = 0; i < quads; ++i) {
        const Uint32 pick = rng() % 10;
        const Shape shape = pick < 6    ? Shape::Turned
                            : pick == 6 ? Shape::Upright
                            : pick == 7 ? Shape::Loose
                            : pick == 8 ? Shape::Sliver
                                        : Shape::MixedColours;
        addQuad(b, rng, w, h, shape);
    }
    return b;
}

// Where a batch is drawn: a renderer and the surface it draws on, the window's or one of
// a pixel format of the test's choosing.
struct Canvas {
    SDL_Renderer* renderer;
    SDL_Surface* surface;
    bool window;  // drawn through drawTrianglesDirect, which finds the window's surface

    // Its bytes, every one of them (the unused byte of a pixel too).
    std::vector<uint8_t> bytes() const {
        SDL_RenderFlush(renderer);
        const auto* p = static_cast<const uint8_t*>(surface->pixels);
        return std::vector<uint8_t>(p, p + size_t(surface->pitch) * surface->h);
    }
    void setBytes(const std::vector<uint8_t>& bytes) const {
        SDL_RenderFlush(renderer);
        std::memcpy(surface->pixels, bytes.data(), bytes.size());
    }
    int drawDirect(SDL_Texture* t, const Batch& b) const {
        const int nv = int(b.vertices.size()), ni = int(b.indices.size());
        return window ? stage::sdl::drawTrianglesDirect(renderer, t, b.vertices.data(), nv,
                                                        b.indices.data(), ni)
                      : stage::sdl::drawTrianglesOnSurface(renderer, surface, t, b.vertices.data(),
                                                           nv, b.indices.data(), ni);
    }
};

long differingBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    long n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// Random batches drawn by SDL and directly over the same random bytes, compared.
void drawBothWays(const Canvas& canvas, std::mt19937& rng, int trials) {
    const float w = float(canvas.surface->w), h = float(canvas.surface->h);
    std::vector<uint8_t> under(size_t(canvas.surface->pitch) * canvas.surface->h);
    struct Case {
        Uint32 format;
        SDL_BlendMode blend;
        int clip;  // 0: none, 1: a part of the picture, 2: empty
    };
    const Case cases[] = {
        {SDL_PIXELFORMAT_ABGR8888, SDL_BLENDMODE_BLEND, 0},
        {SDL_PIXELFORMAT_ARGB8888, SDL_BLENDMODE_BLEND, 0},
        {SDL_PIXELFORMAT_ABGR8888, SDL_BLENDMODE_ADD, 0},
        {SDL_PIXELFORMAT_ABGR8888, SDL_BLENDMODE_BLEND, 1},
        {SDL_PIXELFORMAT_ARGB8888, SDL_BLENDMODE_ADD, 1},
        {SDL_PIXELFORMAT_ABGR8888, SDL_BLENDMODE_BLEND, 2},
    };
    for (const Case& c : cases) {
        for (int trial = 0; trial < trials; ++trial) {
            SCOPED_TRACE("texture " + std::string(SDL_GetPixelFormatName(c.format)) + ", blend " +
                         std::to_string(int(c.blend)) + ", clip " + std::to_string(c.clip) +
                         ", trial " + std::to_string(trial));
            const int tw = 3 + int(rng() % 120), th = 3 + int(rng() % 120);
            OwnedTexture texture = randomTexture(canvas.renderer, c.format, tw, th, rng);
            ASSERT_NE(texture, nullptr);
            SDL_SetTextureBlendMode(texture.get(), c.blend);
            for (uint8_t& byte : under) byte = uint8_t(rng());
            if (c.clip == 0) {
                SDL_RenderSetClipRect(canvas.renderer, nullptr);
            } else {
                const SDL_Rect clip = c.clip == 1
                                          ? SDL_Rect{int(rng() % 300), int(rng() % 200),
                                                     100 + int(rng() % 500), 50 + int(rng() % 300)}
                                          : SDL_Rect{-2, -2, 1, 1};
                SDL_RenderSetClipRect(canvas.renderer, &clip);
            }
            const Batch b = randomBatch(rng, w, h, 40);

            canvas.setBytes(under);
            SDL_RenderGeometry(canvas.renderer, texture.get(), b.vertices.data(),
                               int(b.vertices.size()), b.indices.data(), int(b.indices.size()));
            const std::vector<uint8_t> bySdl = canvas.bytes();

            canvas.setBytes(under);
            const int filled = canvas.drawDirect(texture.get(), b);
            const std::vector<uint8_t> direct = canvas.bytes();

            ASSERT_GE(filled, 0) << "not drawn";
            if (c.clip != 2) {
                EXPECT_GT(filled, 0) << "every triangle was left to SDL";
                EXPECT_GT(differingBytes(under, bySdl), 0) << "the batch drew nothing";
            }
            EXPECT_EQ(differingBytes(bySdl, direct), 0);
        }
    }
    SDL_RenderSetClipRect(canvas.renderer, nullptr);
}

class DirectTriangles : public ::testing::Test {
  protected:
    void SetUp() override {
        test_support::openHeadlessStage();
        renderer_ = stage::sdl::renderer();
        ASSERT_NE(renderer_, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        surface_ = SDL_GetWindowSurface(SDL_RenderGetWindow(renderer_));
        ASSERT_NE(surface_, nullptr);
    }
    void TearDown() override {
        SDL_RenderSetClipRect(renderer_, nullptr);
        test_support::closeHeadlessStage();
    }

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
};

TEST_F(DirectTriangles, DrawTheVeryBytesSdlDrawsOnTheWindow) {
    std::mt19937 rng(20270104);
    drawBothWays(Canvas{renderer_, surface_, true}, rng, 6);
}

// The design area's box on a window of another shape: SDL's viewport moves the drawing
// and the clips are taken within it.
TEST_F(DirectTriangles, DrawTheVeryBytesSdlDrawsInAViewportOfTheWindow) {
    std::mt19937 rng(853);
    const SDL_Rect box{37, 21, 600, 400};
    SDL_RenderSetViewport(renderer_, &box);
    drawBothWays(Canvas{renderer_, surface_, true}, rng, 3);
    SDL_RenderSetViewport(renderer_, nullptr);
}

// Windows of other pixel formats: with an alpha channel (kept as SDL blends it) or
// without, the colour channels in either order.
TEST_F(DirectTriangles, DrawTheVeryBytesSdlDrawsOnPicturesOfOtherFormats) {
    std::mt19937 rng(4);
    for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888,
                          SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888}) {
        SCOPED_TRACE(std::string("picture ") + SDL_GetPixelFormatName(format));
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 400, 32, format);
        ASSERT_NE(surface, nullptr);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        drawBothWays(Canvas{renderer, surface, false}, rng, 2);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
}

TEST_F(DirectTriangles, LeaveToSdlWhatTheyCannotDrawTheSame) {
    std::mt19937 rng(7);
    OwnedTexture streaming = randomTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, 16, 16, rng);
    ASSERT_NE(streaming, nullptr);
    const Batch b = randomBatch(rng, 800, 480, 4);
    auto direct = [&](SDL_Texture* t) {
        return stage::sdl::drawTrianglesDirect(renderer_, t, b.vertices.data(),
                                               int(b.vertices.size()), b.indices.data(),
                                               int(b.indices.size()));
    };
    // A static texture's pixels cannot be read.
    SDL_Texture* fixed =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 16, 16);
    ASSERT_NE(fixed, nullptr);
    SDL_SetTextureBlendMode(fixed, SDL_BLENDMODE_BLEND);
    EXPECT_EQ(direct(fixed), -1);
    SDL_DestroyTexture(fixed);
    // Blend modes other than blending and adding.
    for (SDL_BlendMode mode : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_MOD, SDL_BLENDMODE_MUL}) {
        SDL_SetTextureBlendMode(streaming.get(), mode);
        EXPECT_EQ(direct(streaming.get()), -1) << "blend mode " << int(mode);
    }
    SDL_SetTextureBlendMode(streaming.get(), SDL_BLENDMODE_BLEND);
    // Another target than the window, and a scale.
    SDL_Texture* target =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, 64, 64);
    ASSERT_NE(target, nullptr);
    SDL_SetRenderTarget(renderer_, target);
    EXPECT_EQ(direct(streaming.get()), -1);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_DestroyTexture(target);
    SDL_RenderSetScale(renderer_, 2, 2);
    EXPECT_EQ(direct(streaming.get()), -1);
    SDL_RenderSetScale(renderer_, 1, 1);
    EXPECT_GE(direct(streaming.get()), 0);
}

}  // namespace
