// What reaches the screen: frames upright (rotated, trimmed, mirrored), texture
// rectangles, batching into draw calls, opacity and colour, clipping, off-screen
// pictures and the saved frame.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "headless_stage.h"
#include "sdl/sdl_display.h"
#include "stage/render.h"
#include "stage/scene.h"
#include "stage/sprite.h"
#include "stage/sprite_frame.h"
#include "stage/stage.h"
#include "stage/texture.h"

using namespace stage;
using test_support::Frame;
using test_support::runSteps;
using test_support::testDataPath;

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0}, kGrey{40, 40, 40};

Rgb rgbAt(const Frame& f, float x, float y) {
    auto p = f.at(x, y);
    return {p.r, p.g, p.b};
}

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

bool near(const Rgb& a, const Rgb& b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_support::openHeadlessStage();
        scene = test_support::runEmptyScene();
        scene->addChild(ColorLayer::create(Color4{40, 40, 40, 255}), -10);
        ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(
            testDataPath("sheet_format2.plist")));
        ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(
            testDataPath("sheet_format3.plist")));
    }
    void TearDown() override { test_support::closeHeadlessStage(); }

    // A 16 × 8 quadrant picture shown ten times as large, centred at (x, y).
    Sprite* show(const std::string& frame, float x, float y) {
        Sprite* s = Sprite::createWithSpriteFrameName(frame);
        EXPECT_NE(s, nullptr) << frame;
        if (!s) return nullptr;
        s->setPosition(x, y);
        s->setScale(10);
        scene->addChild(s);
        return s;
    }
    // The quadrant colours seen around (x, y): top-left, top-right, bottom-left, bottom-right.
    std::vector<Rgb> quadrants(const Frame& f, float x, float y) {
        return {rgbAt(f, x - 40, y + 20), rgbAt(f, x + 40, y + 20), rgbAt(f, x - 40, y - 20),
                rgbAt(f, x + 40, y - 20)};
    }

    Scene* scene = nullptr;
};

const std::vector<Rgb> kUpright = {kRed, kGreen, kBlue, kWhite};

}  // namespace

TEST_F(RenderTest, FramesShowUprightWhateverWayTheSheetStoresThem) {
    show("f2_plain.png", 120, 120);
    show("f2_turned.png", 320, 120);
    show("f3_turned.png", 520, 120);
    show("f3_alias.png", 120, 360);
    runSteps(1);
    const Frame f = test_support::readFrame();
    EXPECT_EQ(quadrants(f, 120, 120), kUpright);
    EXPECT_EQ(quadrants(f, 320, 120), kUpright);
    EXPECT_EQ(quadrants(f, 520, 120), kUpright);
    EXPECT_EQ(quadrants(f, 120, 360), kUpright);
    EXPECT_EQ(rgbAt(f, 700, 400), kGrey);  // the background elsewhere
}

TEST_F(RenderTest, MirroringSwapsSidesForPlainAndTurnedFrames) {
    show("f2_plain.png", 120, 120)->setFlipX(true);
    show("f2_turned.png", 320, 120)->setFlipX(true);
    show("f2_plain.png", 520, 120)->setFlipY(true);
    runSteps(1);
    const Frame f = test_support::readFrame();
    const std::vector<Rgb> mirrored = {kGreen, kRed, kWhite, kBlue};
    EXPECT_EQ(quadrants(f, 120, 120), mirrored);
    EXPECT_EQ(quadrants(f, 320, 120), mirrored);
    EXPECT_EQ(quadrants(f, 520, 120), (std::vector<Rgb>{kBlue, kWhite, kRed, kGreen}));
}

TEST_F(RenderTest, TrimmedFrameSitsAtItsOffsetAndTextureRectShowsPart) {
    Sprite* trimmed = show("f2_trimmed.png", 200, 200);  // 160 × 160 box, yellow 80 × 80 part
    trimmed->setAnchorPoint(Vec2(0, 0));
    Texture* sheet =
        SpriteFrameCache::instance().getSpriteFrameByName("f2_plain.png")->getTexture();
    Sprite* cover = Sprite::createWithTexture(sheet, Rect(8, 4, 8, 4));  // the white quadrant
    cover->setPosition(600, 100);
    cover->setScale(10);
    scene->addChild(cover);
    runSteps(1);
    EXPECT_EQ(cover->getContentSize(), Size(8, 4));
    const Frame f = test_support::readFrame();
    // Yellow spans x 260..340, y 220..300 (offset (2,-2) in frame pixels, ×10).
    EXPECT_EQ(rgbAt(f, 300, 260), (Rgb{255, 255, 0}));
    EXPECT_EQ(rgbAt(f, 250, 260), kGrey);
    EXPECT_EQ(rgbAt(f, 300, 310), kGrey);
    EXPECT_EQ(rgbAt(f, 600, 100), kWhite);
    EXPECT_EQ(rgbAt(f, 560, 100), kWhite);
    EXPECT_EQ(rgbAt(f, 530, 100), kGrey);
}

TEST_F(RenderTest, QuadsOfOneTextureAndBlendAreOneDrawCall) {
    // Every frame drawn whole: the batches, not what changed, decide the calls.
    Stage::instance().setDrawCaching(false);
    for (int i = 0; i < 300; ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName(i % 2 ? "f2_plain.png" : "f3_turned.png");
        s->setPosition(float(i % 30) * 26 + 13, float(i / 30) * 46 + 20);
        s->setRotation(float(i * 7));
        scene->addChild(s);
    }
    runSteps(1);
    EXPECT_EQ(Stage::instance().getLastDrawCalls(), 2);  // the background, then all 300

    // Another texture or blend in between breaks the batch.
    Sprite* lone = Sprite::create(testDataPath("lone.png"));
    scene->addChild(lone);
    scene->addChild(Sprite::createWithSpriteFrameName("f2_plain.png"));
    Sprite* glowing = Sprite::createWithSpriteFrameName("f2_plain.png");
    glowing->setBlendFunc(BlendFunc::additive());
    scene->addChild(glowing);
    runSteps(1);
    EXPECT_EQ(Stage::instance().getLastDrawCalls(), 5);
    Stage::instance().setRenderEnabled(false);
    scene->removeAllChildren();
    runSteps(1);
    EXPECT_EQ(Stage::instance().getLastDrawCalls(), 5);  // nothing drawn: unchanged
}

TEST_F(RenderTest, OpacityAndColourCascadeToChildren) {
    Node* faded = Node::create();
    faded->setOpacity(0);
    Sprite* hidden = Sprite::createWithSpriteFrameName("f2_plain.png");
    hidden->setPosition(120, 120);
    hidden->setScale(10);
    faded->addChild(hidden);
    scene->addChild(faded);

    Node* tinted = Node::create();
    tinted->setColor(Color3{255, 0, 0});
    tinted->setOpacity(128);
    Sprite* child = Sprite::createWithSpriteFrameName("f2_plain.png");
    child->setPosition(400, 120);
    child->setScale(10);
    tinted->addChild(child);
    scene->addChild(tinted);
    runSteps(1);
    const Frame f = test_support::readFrame();
    EXPECT_EQ(quadrants(f, 120, 120), (std::vector<Rgb>{kGrey, kGrey, kGrey, kGrey}));
    // White × red at half opacity over grey; green × red is black at half opacity.
    EXPECT_TRUE(near(rgbAt(f, 440, 100), Rgb{148, 20, 20})) << rgbAt(f, 440, 100);
    EXPECT_TRUE(near(rgbAt(f, 440, 140), Rgb{20, 20, 20})) << rgbAt(f, 440, 140);
}

namespace {
// Clips its subtree to a world rectangle.
class Clipper : public Node {
  public:
    static Clipper* create(Rect clip) {
        auto* c = new Clipper();
        c->clip_ = clip;
        return finishCreate(c, c->init());
    }
    void visit(RenderContext& ctx, const Transform& parentWorld) override {
        ctx.pushClip(clip_);
        Node::visit(ctx, parentWorld);
        ctx.popClip();
    }
    Rect clip_;
};

// Draws its subtree off-screen, then shows that picture moved right by 200 points.
class Shifter : public Node {
  public:
    static Shifter* create() {
        auto* s = new Shifter();
        return finishCreate(s, s->init());
    }
    void visit(RenderContext& ctx, const Transform& parentWorld) override {
        ctx.beginOffscreen();
        visitSubtree(ctx, parentWorld);
        Texture* picture = ctx.endOffscreen();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getPixelsWide(), 800);
        EXPECT_EQ(picture->getPixelsHigh(), 480);
        Vertex v[4];
        const Vec2 pos[4] = {{200, 0}, {1000, 0}, {200, 480}, {1000, 480}};
        const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        for (int i = 0; i < 4; ++i) {
            v[i].pos = pos[i];
            v[i].u = uv[i][0];
            v[i].v = uv[i][1];
        }
        ctx.drawQuad(picture, v, BlendFunc::alpha());
    }
};
}  // namespace

TEST_F(RenderTest, ClipsNestAndOffscreenPicturesComeBackUpright) {
    Clipper* outer = Clipper::create(Rect(0, 0, 120, 480));
    Clipper* inner = Clipper::create(Rect(0, 100, 800, 40));  // together: x < 120, 100 ≤ y < 140
    Sprite* big = Sprite::createWithSpriteFrameName("f2_plain.png");
    big->setPosition(120, 120);
    big->setScale(10);
    inner->addChild(big);
    outer->addChild(inner);
    scene->addChild(outer);

    Shifter* shifter = Shifter::create();
    Sprite* moved = Sprite::createWithSpriteFrameName("f2_plain.png");
    moved->setPosition(200, 360);
    moved->setScale(10);
    shifter->addChild(moved);
    scene->addChild(shifter);
    runSteps(1);
    const Frame f = test_support::readFrame();
    EXPECT_EQ(rgbAt(f, 100, 130), kRed);
    EXPECT_EQ(rgbAt(f, 100, 110), kBlue);
    EXPECT_EQ(rgbAt(f, 140, 130), kGrey);  // right of the outer clip
    EXPECT_EQ(rgbAt(f, 100, 145), kGrey);  // above the inner clip
    EXPECT_EQ(quadrants(f, 400, 360), kUpright);
    EXPECT_EQ(rgbAt(f, 200, 360), kGrey);  // not at its own place

    // Later frames reuse off-screen pictures: what was drawn before must not linger.
    moved->setPosition(600, 300);
    runSteps(3);
    const Frame later = test_support::readFrame();
    EXPECT_EQ(rgbAt(later, 400, 360), kGrey);
    EXPECT_EQ(rgbAt(later, 760, 320), kRed);
}

// An off-screen picture goes back to a pool for the next frame; a purge of unused textures
// (a new scene) frees the pool, and a picture that comes back after it (a kept frame held
// it) is freed too, until off-screen drawing starts again and its pictures are pooled.
TEST_F(RenderTest, SpareOffscreenPicturesGoWithAPurgeAndComeBackWhenDrawnAgain) {
    auto addShifted = [this] {
        Shifter* shifter = Shifter::create();
        Sprite* moved = Sprite::createWithSpriteFrameName("f2_plain.png");
        moved->setPosition(200, 360);
        moved->setScale(10);
        shifter->addChild(moved);
        scene->addChild(shifter);
        return shifter;
    };
    // A kept frame lets go of the pictures it was drawn with over the next frames that
    // change: a marker moves in each.
    Sprite* marker = Sprite::createWithSpriteFrameName("f2_plain.png");
    scene->addChild(marker);
    auto dropAndDraw = [&](Shifter* shifter) {
        shifter->removeFromParent();
        for (int i = 0; i < 3; ++i) {
            marker->setPosition(700, 40 + 20 * float(i));
            test_support::readFrame();
            runSteps(1);
        }
    };
    Shifter* shifter = addShifted();
    EXPECT_EQ(quadrants(test_support::readFrame(), 400, 360), kUpright);
    TextureCache::instance().purgeUnused();
    EXPECT_EQ(sdl::spareTargets(), 0u);
    dropAndDraw(shifter);
    EXPECT_EQ(sdl::spareTargets(), 0u);

    shifter = addShifted();
    const Frame again = test_support::readFrame();
    EXPECT_EQ(quadrants(again, 400, 360), kUpright);
    EXPECT_EQ(rgbAt(again, 200, 360), kGrey);
    dropAndDraw(shifter);
    EXPECT_GE(sdl::spareTargets(), 1u);
    TextureCache::instance().purgeUnused();
    EXPECT_EQ(sdl::spareTargets(), 0u);
}

TEST_F(RenderTest, SavedFrameIsAnImageOfTheScene) {
    show("f2_plain.png", 400, 240);
    runSteps(1);
    const std::string path = test_support::makeTempDir("shot") + "/frame.png";
    ASSERT_TRUE(Stage::instance().saveFrame(path));
    ASSERT_TRUE(std::filesystem::exists(path));
    // Read it back through the engine's own image loading.
    std::vector<uint8_t> bytes;
    Texture* shot = TextureCache::instance().addImage(path);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getPixelsWide(), 800);
    EXPECT_EQ(shot->getPixelsHigh(), 480);
    Sprite* again = Sprite::createWithTexture(shot);
    again->setAnchorPoint(Vec2(0, 0));
    scene->removeAllChildren();
    scene->addChild(again);
    runSteps(1);
    const Frame f = test_support::readFrame();
    EXPECT_EQ(quadrants(f, 400, 240), kUpright);
    EXPECT_EQ(rgbAt(f, 50, 50), kGrey);
    EXPECT_FALSE(Stage::instance().saveFrame("/no/such/dir/frame.png"));
}

TEST_F(RenderTest, ImagesFromPixelsAndUndecodableBytes) {
    const uint8_t pixels[] = {0, 0, 255, 255, 255, 255, 0, 255};  // blue, yellow
    Texture* t = Texture::createFromRGBA(pixels, 2, 1, "two");
    ASSERT_NE(t, nullptr);
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(400, 240);
    s->setScaleX(100);
    s->setScaleY(50);
    scene->addChild(s);
    runSteps(1);
    const Frame f = test_support::readFrame();
    EXPECT_EQ(rgbAt(f, 305, 240), kBlue);  // near the ends: smoothing blends the middle
    EXPECT_EQ(rgbAt(f, 495, 240), (Rgb{255, 255, 0}));
    EXPECT_EQ(Texture::createFromImageBytes({1, 2, 3, 4}, "junk"), nullptr);
    EXPECT_EQ(Texture::createFromImageBytes({}, "empty"), nullptr);
}

TEST_F(RenderTest, JpegPicturesLoadLikePng) {
    // A flat orange JPEG written with SDL_image, read back through the texture cache.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 250, 140, 20, 255));
    const std::string path = test_support::makeTempDir("jpeg") + "/flat.jpg";
    ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 95), 0);
    SDL_FreeSurface(s);
    Sprite* sprite = Sprite::create(path);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(32, 16));
    sprite->setPosition(400, 240);
    sprite->setScale(4);
    scene->addChild(sprite);
    runSteps(1);
    EXPECT_TRUE(near(rgbAt(test_support::readFrame(), 400, 240), Rgb{250, 140, 20}, 6));
}

TEST_F(RenderTest, ATextureKeptAcrossACloseDrawsOnTheNextStage) {
    RefPtr<Texture> kept(TextureCache::instance().addImage(testDataPath("lone.png")));
    ASSERT_TRUE(kept);
    Sprite* before = Sprite::createWithTexture(kept.get());
    before->setPosition(400, 240);
    before->setScale(40);
    scene->addChild(before);
    runSteps(1);  // uploaded to this renderer
    EXPECT_EQ(rgbAt(test_support::readFrame(), 340, 240), kRed);

    test_support::openHeadlessStage();  // closes and opens again: a new renderer
    EXPECT_EQ(TextureCache::instance().size(), 0u);
    Scene* next = test_support::runEmptyScene();
    Sprite* after = Sprite::createWithTexture(kept.get());
    after->setPosition(400, 240);
    after->setScale(40);
    next->addChild(after);
    runSteps(1);
    const Frame f = test_support::readFrame();
    EXPECT_EQ(rgbAt(f, 340, 240), kRed);
    EXPECT_EQ(rgbAt(f, 460, 240), kBlue);
}
