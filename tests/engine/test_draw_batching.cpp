// Draw calls: draws of one texture and blend share a call across draws of other textures
// that touch other pixels, and a frame drawn so shows the very pixels of one whose draws
// are sent one by one (on the software renderer, headless).
#include <random>

#include "sdl/render_context_sdl.h"
#include "test_widget_env.h"

using namespace stage;
using Mode = DrawBatcher::Mode;

namespace {

// A picture whose alpha and colour change across it: any change of order shows in it.
Texture* gradientTexture(int w, int h, int seed, const char* name) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px.data() + (size_t(y) * w + x) * 4;
            p[0] = uint8_t(255 - y * 9 + seed * 40);
            p[1] = uint8_t(x * 13 + seed * 70);
            p[2] = uint8_t(60 + (x + y) * 5);
            p[3] = uint8_t(40 + (x * 200) / (w - 1));
        }
    }
    return Texture::createFromRGBA(px.data(), w, h, name);
}

using Drawn = test_support::DrawnPicture;

// The picture `draw` makes drawn one draw a call or batched.
Drawn drawWith(Mode mode, const std::function<void(RenderContext&)>& draw,
               bool smallOffscreen = false) {
    return test_support::drawInPicture(draw, mode == Mode::OneByOne, smallOffscreen);
}

// How many pixels differ, and where the first one is.
long differingPixels(const Drawn& a, const Drawn& b, std::string& first) {
    if (a.rgba.size() != b.rgba.size()) return -1;
    const int w = int(Stage::instance().getWinSize().width);
    long n = 0;
    for (size_t i = 0; i + 4 <= a.rgba.size(); i += 4) {
        if (std::equal(a.rgba.begin() + long(i), a.rgba.begin() + long(i) + 4,
                       b.rgba.begin() + long(i)))
            continue;
        if (n++ == 0) {
            const size_t at = i / 4;
            first = "pixel (" + std::to_string(at % size_t(w)) + ", " +
                    std::to_string(at / size_t(w)) + ") from the top left";
        }
    }
    return n;
}

// An upright quad in design points (y up), corners bottom-left, bottom-right, top-left,
// top-right, showing the whole texture.
void quad(RenderContext& ctx, Texture* t, float x, float y, float w, float h, Color4 c,
          BlendFunc blend = BlendFunc::alpha()) {
    const Vertex v[4] = {{Vec2(x, y), c, 0, 1},
                         {Vec2(x + w, y), c, 1, 1},
                         {Vec2(x, y + h), c, 0, 0},
                         {Vec2(x + w, y + h), c, 1, 0}};
    ctx.drawQuad(t, v, blend);
}

class DrawBatchingTest : public widget_test::StageTest {
  protected:
    void SetUp() override {
        widget_test::StageTest::SetUp();
        red = gradientTexture(12, 10, 1, "red");
        blue = gradientTexture(9, 14, 2, "blue");
    }

    void expectSamePixelsAsOneByOne(const std::function<void(RenderContext&)>& draw,
                                    const std::string& what, bool smallOffscreen = false) {
        const Drawn single = drawWith(Mode::OneByOne, draw, smallOffscreen);
        const Drawn batched = drawWith(Mode::Reordered, draw, smallOffscreen);
        std::string first;
        EXPECT_EQ(differingPixels(single, batched, first), 0) << what << ": first at " << first;
        EXPECT_LT(batched.calls, single.calls) << what << ": nothing was batched";
    }

    RefPtr<Texture> red, blue;
};

TEST_F(DrawBatchingTest, ADrawJoinsAnEarlierCallOnlyWhereNothingBetweenTouchesItsPixels) {
    struct Case {
        std::string what;
        std::function<void(RenderContext&)> draw;
        int calls;
    };
    const Color4 white{255, 255, 255, 255};
    const std::vector<Case> cases = {
        {"apart",
         [&](RenderContext& ctx) {
             for (int i = 0; i < 10; ++i)
                 quad(ctx, i % 2 ? blue.get() : red.get(), 20.0f + 40 * i, 100, 30, 30, white);
         },
         2},
        {"sharing edges at fractions of a pixel",
         [&](RenderContext& ctx) {
             for (int i = 0; i < 10; ++i)
                 quad(ctx, i % 2 ? blue.get() : red.get(), 20.25f + 17.5f * i, 100.5f, 17.5f,
                      20.75f, white);
         },
         2},
        {"each over the one before",
         [&](RenderContext& ctx) {
             for (int i = 0; i < 6; ++i)
                 quad(ctx, i % 2 ? blue.get() : red.get(), 20.0f + 10 * i, 100, 30, 30, white);
         },
         6},
        {"a draw over an earlier one of the other texture starts a call",
         [&](RenderContext& ctx) {
             quad(ctx, red.get(), 20, 100, 30, 30, white);
             quad(ctx, blue.get(), 40, 100, 30, 30, white);
             quad(ctx, red.get(), 300, 100, 30, 30, white);  // joins the first
             quad(ctx, red.get(), 60, 100, 30, 30, white);   // over the blue one
         },
         3},
        {"another blend is another call",
         [&](RenderContext& ctx) {
             quad(ctx, red.get(), 20, 100, 30, 30, white);
             quad(ctx, red.get(), 60, 100, 30, 30, white, BlendFunc::additive());
             quad(ctx, red.get(), 100, 100, 30, 30, white);
         },
         2},
        {"a clip ends the calls before it",
         [&](RenderContext& ctx) {
             quad(ctx, red.get(), 20, 100, 30, 30, white);
             ctx.pushClip(Rect(200, 50, 300, 200));
             quad(ctx, red.get(), 250, 100, 30, 30, white);
             quad(ctx, blue.get(), 300, 100, 30, 30, white);
             quad(ctx, red.get(), 350, 100, 30, 30, white);
             ctx.popClip();
             quad(ctx, red.get(), 600, 100, 30, 30, white);
         },
         4},
        {"a fill thinner than a pixel still fills one",
         [&](RenderContext& ctx) {
             // The fill covers pixel 105, as does the picture from 105.25 on: the picture
             // must not be drawn before it with the first one.
             quad(ctx, red.get(), 20, 100, 30, 30, white);
             quad(ctx, nullptr, 105, 100, 0.25f, 30, Color4{200, 30, 30, 255});
             quad(ctx, red.get(), 105.25f, 100, 30, 30, white);
         },
         3},
        {"a picture over the target's left edge",
         [&](RenderContext& ctx) {
             // Copied from pixel 0 on, the left picture keeps its width and so fills
             // pixel 9, as does the one from 9.1 on: it must not be drawn before it.
             quad(ctx, red.get(), 300, 100, 30, 30, white);
             quad(ctx, blue.get(), 9.1f, 100, 20, 30, white);
             quad(ctx, red.get(), -0.9f, 100, 10, 30, white);
         },
         3},
        {"draws that reach no pixel are not sent",
         [&](RenderContext& ctx) {
             quad(ctx, red.get(), 20, 100, 30, 30, white);
             quad(ctx, blue.get(), 20, 500, 30, 30, white);                 // above the target
             quad(ctx, blue.get(), -60, 100, 40, 30, white);                // left of it
             quad(ctx, blue.get(), 25, 110, 30, 0, white);                  // of no height
             quad(ctx, nullptr, 30, 110, 0, 10, Color4{200, 30, 30, 255});  // of no width
             ctx.pushClip(Rect(200, 50, 100, 100));
             quad(ctx, blue.get(), 320, 100, 30, 30, white);  // outside the clip
             ctx.popClip();
         },
         1},
        {"flat rectangles are each a call",
         [&](RenderContext& ctx) {
             quad(ctx, nullptr, 20, 100, 30, 30, Color4{200, 30, 30, 255});
             quad(ctx, red.get(), 70, 100, 30, 30, white);
             quad(ctx, nullptr, 120, 100, 30, 30, Color4{30, 200, 30, 128});
         },
         3},
    };
    for (const Case& c : cases) {
        const Drawn batched = drawWith(Mode::Reordered, c.draw);
        EXPECT_EQ(batched.calls, c.calls) << c.what;
        const Drawn single = drawWith(Mode::OneByOne, c.draw);
        std::string first;
        EXPECT_EQ(differingPixels(single, batched, first), 0) << c.what << ": first at " << first;
    }
}

TEST_F(DrawBatchingTest, CrowdsOfSmallDrawsKeepTheirPixels) {
    // Draws of two textures, two blends and flat colour on a grid of quarter pixels, so
    // that edges often meet or miss by a fraction; some turned, some thinner than a pixel,
    // some of no size, some off the target.
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        const auto draw = [&, seed](RenderContext& ctx) {
            std::mt19937 rng(seed);
            auto quarter = [&](int lo, int hi) {
                return float(std::uniform_int_distribution<int>(lo * 4, hi * 4)(rng)) / 4;
            };
            for (int i = 0; i < 400; ++i) {
                const int kind = int(rng() % 10);
                Texture* t = kind < 4 ? red.get() : kind < 8 ? blue.get() : nullptr;
                const float x = quarter(-20, 200), y = quarter(-20, 140);
                float w = quarter(0, 24), h = quarter(0, 24);
                if (rng() % 8 == 0) w = float(rng() % 4) / 4;  // thin or of no size
                const Color4 c{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()),
                               uint8_t(rng() % 2 ? 255 : rng())};
                const BlendFunc blend = rng() % 5 == 0 ? BlendFunc::additive() : BlendFunc::alpha();
                if (rng() % 6 == 0) {
                    // Turned: a quad of four free corners around (x, y).
                    const float turn = float(rng() % 90) * 0.0174533f;
                    const Vec2 ax(std::cos(turn) * w, std::sin(turn) * w);
                    const Vec2 ay(-std::sin(turn) * h, std::cos(turn) * h);
                    const Vec2 o(x, y);
                    const Vertex v[4] = {
                        {o, c, 0, 1}, {o + ax, c, 1, 1}, {o + ay, c, 0, 0}, {o + ax + ay, c, 1, 0}};
                    ctx.drawQuad(t, v, blend);
                } else if (!t && rng() % 3 == 0) {
                    // Flat colour shaded from corner to corner: triangles, not a fill.
                    const Color4 d{c.b, c.r, c.g, c.a};
                    const Vertex v[4] = {{Vec2(x, y), c, 0, 0},
                                         {Vec2(x + w, y), d, 0, 0},
                                         {Vec2(x, y + h), d, 0, 0},
                                         {Vec2(x + w, y + h), c, 0, 0}};
                    ctx.drawQuad(nullptr, v, blend);
                } else {
                    quad(ctx, t, x, y, w, h, c, blend);
                }
            }
        };
        expectSamePixelsAsOneByOne(draw, "seed " + std::to_string(seed));
    }
}

TEST_F(DrawBatchingTest, AFrameOfSheetsClipsPicturesAndParticlesKeepsItsPixels) {
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(
        test_support::testDataPath("sheet_format2.plist")));
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(
        test_support::testDataPath("sheet_format3.plist")));
    layer->addChild(ColorLayer::create(Color4{30, 60, 90, 255}), -10);
    // Sprites of two sheets in turn: a row apart, a row overlapping, a row edge to edge at
    // half a point, turned frames of the sheet among them.
    const char* frames[] = {"f2_plain.png", "f3_turned.png", "f2_turned.png", "f3_plain.png"};
    auto sprite = [&](Node* parent, int i, Vec2 at, float scale, float degrees) {
        Sprite* s = Sprite::createWithSpriteFrameName(frames[i % 4]);
        s->setPosition(at);
        s->setScale(scale);
        s->setRotation(degrees);
        parent->addChild(s);
        return s;
    };
    for (int i = 0; i < 16; ++i) {
        sprite(layer, i, Vec2(30.0f + 45 * i, 40), 2, 0);
        sprite(layer, i, Vec2(30.0f + 19.3f * i, 90.5f), 2.5f, 11.0f * i);
        sprite(layer, i, Vec2(30.5f + 32 * i, 140.5f), 2, 0);
    }
    // Flat colour between and over them.
    for (int i = 0; i < 4; ++i) {
        ColorLayer* tint =
            ColorLayer::create(Color4{220, 90, 40, uint8_t(90 + 50 * i)}, 37.5f, 21.25f);
        tint->setPosition(60.25f + 150 * i, 80.5f + 10 * i);
        layer->addChild(tint);
        sprite(layer, i, Vec2(80.0f + 150 * i, 100), 3, 0);
    }
    // A clipped view of both sheets, partly scrolled away.
    Node* content = Node::create();
    content->setContentSize(Size(300, 90));
    for (int i = 0; i < 10; ++i) sprite(content, i, Vec2(20.0f + 26 * i, 40), 2, 7.0f * i);
    ScrollView* view = ScrollView::create(Size(200, 90), content);
    view->setPosition(480, 200);
    view->setContentOffset(Vec2(-17.5f, 0));
    layer->addChild(view);
    // Digits drawn larger than their glyphs: the software renderer copies them rounded.
    AtlasLabel* digits =
        AtlasLabel::create("0123456789", widget_test::fixture("digits.png"), 12, 16, '0');
    ASSERT_NE(digits, nullptr);
    digits->setScale(2.3f);
    digits->setPosition(150.5f, 200.25f);
    layer->addChild(digits);
    sprite(layer, 1, Vec2(170, 210), 3, 0);
    // A rippling group drawn off-screen while the draws before it wait, then particles
    // over everything.
    Node* group = Node::create();
    group->setContentSize(Size(140, 40));
    group->setPosition(80, 310);
    for (int i = 0; i < 6; ++i) sprite(group, i, Vec2(10.0f + 22 * i, 20), 2.5f, 0);
    layer->addChild(group);
    group->runAction(RepeatForever::create(Ripple::create(1.0f, 10, 8, 1, 3)));
    for (Vec2 at : {Vec2(600, 120), Vec2(300, 300)}) {
        ParticleSystem* sparks = ParticleSystem::create(widget_test::fixture("fountain.plist"));
        ASSERT_NE(sparks, nullptr);
        sparks->setPosition(at);
        layer->addChild(sparks);
    }
    step(20);
    for (bool small : {false, true}) {
        expectSamePixelsAsOneByOne(
            [&](RenderContext& ctx) { scene->visit(ctx, Transform::identity()); },
            small ? "small off-screen pictures" : "whole off-screen pictures", small);
    }
}

// A quad in design points showing the texels [tx, tx + tw) × [ty, ty + th) of `t`,
// `scale` design points a texel, turned by `degrees` about its bottom-left corner.
void texelQuad(RenderContext& ctx, Texture* t, float x, float y, float tx, float ty, float tw,
               float th, float scale, float degrees, Color4 c) {
    const float W = float(t->getPixelsWide()), H = float(t->getPixelsHigh());
    const float turn = degrees * 0.0174533f;
    const Vec2 o(x, y), ax(std::cos(turn) * tw * scale, -std::sin(turn) * tw * scale);
    const Vec2 ay(std::sin(turn) * th * scale, std::cos(turn) * th * scale);
    const float u0 = tx / W, u1 = (tx + tw) / W, v0 = ty / H, v1 = (ty + th) / H;
    const Vertex v[4] = {
        {o, c, u0, v1}, {o + ax, c, u1, v1}, {o + ay, c, u0, v0}, {o + ax + ay, c, u1, v0}};
    ctx.drawQuad(t, v, BlendFunc::alpha());
}

TEST_F(DrawBatchingTest, APictureKeptInASheetSharesItsCallsWhereItIsOnlyMovedAndLooksTheSame) {
    // A sheet whose top-left quarter is its frame, and a small picture drawn over and
    // under that frame in turn, like numbers rising beside icons. The picture kept in the
    // sheet must give the very pixels of the same picture in a texture of its own.
    RefPtr<Texture> sheet = gradientTexture(64, 64, 3, "sheet");
    RefPtr<Texture> kept = gradientTexture(12, 10, 1, "kept");
    RefPtr<Texture> own = gradientTexture(12, 10, 1, "own");
    ASSERT_TRUE(kept->lodgeIn(sheet.get(), 40, 30));
    ASSERT_EQ(kept->lodgedHost(), sheet.get());
    struct Case {
        std::string what;
        float scale, degrees;
        bool shared;  // drawn from the sheet: fewer calls than with its own texture
    };
    const std::vector<Case> cases = {
        {"moved only", 1, 0, true},
        {"scaled", 1.5f, 0, false},
        {"turned", 1, 20, false},
    };
    for (const Case& c : cases) {
        auto draw = [&](Texture* picture) {
            return [&, picture](RenderContext& ctx) {
                for (int i = 0; i < 12; ++i) {
                    // Quarter points, fading, each overlapping the one before.
                    const float x = 20.25f + 9.5f * float(i), y = 100.75f + 2.5f * float(i % 3);
                    const Color4 fade{255, 255, 255, uint8_t(255 - 17 * i)};
                    texelQuad(ctx, sheet.get(), x, y, 0, 0, 16, 16, 1, 0, fade);
                    texelQuad(ctx, picture, x + 6, y + 4, 0, 0, 12, 10, c.scale, c.degrees, fade);
                }
            };
        };
        const Drawn fromSheet = drawWith(Mode::Reordered, draw(kept.get()));
        const Drawn alone = drawWith(Mode::Reordered, draw(own.get()));
        std::string first;
        EXPECT_EQ(differingPixels(fromSheet, alone, first), 0) << c.what << ": first at " << first;
        if (c.shared)
            EXPECT_EQ(fromSheet.calls, 1) << c.what;
        else
            EXPECT_EQ(fromSheet.calls, alone.calls) << c.what;
    }
}

TEST_F(DrawBatchingTest, APictureIsKeptOnlyInRoomOfAPictureItCanBeWrittenInto) {
    RefPtr<Texture> sheet = gradientTexture(32, 32, 3, "sheet");
    RefPtr<Texture> small = gradientTexture(12, 10, 1, "small");
    struct Case {
        std::string what;
        Texture* host;
        int x, y;
    };
    const std::vector<Case> cases = {
        {"itself", small.get(), 1, 1},
        {"no host", nullptr, 1, 1},
        {"its repeated edge off the top", sheet.get(), 0, 4},
        {"off the right", sheet.get(), 21, 4},
        {"off the bottom", sheet.get(), 4, 22},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(small->lodgeIn(c.host, c.x, c.y)) << c.what;
        EXPECT_EQ(small->lodgedHost(), nullptr) << c.what;
    }
    // The last place that fits, edges and all.
    EXPECT_TRUE(small->lodgeIn(sheet.get(), 19, 21));
    EXPECT_EQ(small->lodgedHost(), sheet.get());
}

}  // namespace
