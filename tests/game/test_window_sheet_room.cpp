// In a real window, through SDL's OpenGL renderer (under Xvfb where there is no screen:
// ./scripts/test starts one), a number font and a text kept in the gameplay sheet's
// texture draw the very pixels of their own textures: moved to quarter points and faded
// as the floating effects are, and (drawn from their own textures then) scaled and turned.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game_harness.h"
#include "headless_stage.h"
#include "stage/files.h"
#include "stage/render.h"
#include "stage/sprite_frame.h"
#include "stage/stage.h"
#include "stage/texture.h"

using namespace stage;

namespace {

using Drawn = test_support::DrawnPicture;

long differingPixels(const Drawn& a, const Drawn& b) {
    if (a.rgba.size() != b.rgba.size()) return -1;
    long n = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        n += std::equal(a.rgba.begin() + long(i), a.rgba.begin() + long(i) + 4,
                        b.rgba.begin() + long(i))
                 ? 0
                 : 1;
    return n;
}

// Texels [tx, tx + tw) × [0, th) of a picture at (x, y), `scale` points a texel, turned
// by `degrees`.
void texels(RenderContext& ctx, Texture* t, int tx, int tw, int th, float x, float y, float scale,
            float degrees, uint8_t alpha) {
    const float W = float(t->getPixelsWide()), H = float(t->getPixelsHigh());
    const float turn = degrees * 0.0174533f, w = float(tw) * scale, h = float(th) * scale;
    const Vec2 o(x, y), ax(std::cos(turn) * w, -std::sin(turn) * w);
    const Vec2 ay(std::sin(turn) * h, std::cos(turn) * h);
    const float u0 = float(tx) / W, u1 = u0 + float(tw) / W, v1 = float(th) / H;
    const Color4 c{255, 255, 255, alpha};
    const Vertex v[4] = {
        {o, c, u0, v1}, {o + ax, c, u1, v1}, {o + ay, c, u0, 0}, {o + ax + ay, c, u1, 0}};
    ctx.drawQuad(t, v, BlendFunc::alpha());
}

// A picture of the size of a short text, its colour and alpha changing across it.
std::vector<uint8_t> textLike(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(40 + x * 5);
            p[1] = uint8_t(200 - y * 6);
            p[2] = uint8_t((x * y) % 256);
            p[3] = uint8_t((x + 3 * y) % 7 == 0 ? 0 : 30 + (x * 220) / w);
        }
    return px;
}

TEST(WindowSheetRoom, PicturesKeptInTheSheetDrawTheirOwnPixels) {
    std::string why;
    const std::unique_ptr<GameHarness> window = GameHarness::inOpenGlWindow(5, why);
    if (!window) GTEST_SKIP() << why;

    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("gameplay.plist"));
    Texture* sheet = TextureCache::instance().find("gameplay.png");
    ASSERT_NE(sheet, nullptr);
    TextureCache::instance().lodgeIn("numcf.png", "gameplay.png");
    Texture* kept = TextureCache::instance().addImage("numcf.png");
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->lodgedHost(), sheet);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Files::instance().readWhole("numcf.png", bytes));
    RefPtr<Texture> own = Texture::createFromImageBytes(bytes, "numcf own");
    ASSERT_TRUE(own);
    const int textW = 37, textH = 29;
    const std::vector<uint8_t> text = textLike(textW, textH);
    RefPtr<Texture> keptText = Texture::createFromRGBA(text.data(), textW, textH, "kept text");
    RefPtr<Texture> ownText = Texture::createFromRGBA(text.data(), textW, textH, "own text");
    TextureCache::instance().lodgeTextsIn("gameplay.png");
    TextureCache::instance().lodgeText(keptText.get());
    ASSERT_EQ(keptText->lodgedHost(), sheet);

    struct Case {
        std::string what;
        float scale, degrees;
    };
    const std::vector<Case> cases = {{"moved", 1, 0}, {"scaled", 1.37f, 0}, {"turned", 1, 17}};
    for (const Case& c : cases) {
        auto draw = [&](Texture* font, Texture* words) {
            return [&, font, words](RenderContext& ctx) {
                for (int i = 0; i < 160; ++i) {
                    const float x = 10 + float(i % 16) * 47.25f + float(i / 16) * 0.25f;
                    const float y = 20 + float(i / 16) * 44.5f + float(i % 4) * 0.25f;
                    texels(ctx, font, (i % 11) * 20, 20, 26, x, y, c.scale, c.degrees,
                           uint8_t(255 - i));
                    texels(ctx, words, 0, textW, textH, x + 12.5f, y + 9.75f, c.scale, c.degrees,
                           uint8_t(100 + i));
                }
            };
        };
        const Drawn fromSheet = test_support::drawInPicture(draw(kept, keptText.get()));
        const Drawn alone = test_support::drawInPicture(draw(own.get(), ownText.get()));
        EXPECT_EQ(differingPixels(fromSheet, alone), 0) << c.what;
        if (c.scale == 1 && c.degrees == 0) {
            EXPECT_LT(fromSheet.calls, alone.calls) << c.what;
        }
    }
}

}  // namespace
