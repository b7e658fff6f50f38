// Drawing only what changed: the kept frame, brought up to date where its drawing changed,
// shows the very pixels of a frame drawn whole, whatever changed; a still frame is not
// drawn or shown again.
#include <cmath>
#include <functional>

#include "sdl/kept_frame_sdl.h"
#include "sdl/render_context_sdl.h"
#include "sdl/sdl_display.h"
#include "test_widget_env.h"

using namespace stage;

namespace {

// A picture whose alpha runs from clear on the left to opaque on the right, its colour
// changing from top to bottom: every blend shows in it.
Texture* rampTexture() {
    constexpr int w = 48, h = 32;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = px.data() + (size_t(y) * w + x) * 4;
            p[0] = uint8_t(255 - y * 7);
            p[1] = uint8_t(x * 5);
            p[2] = uint8_t(60 + y * 5);
            p[3] = uint8_t(x * 255 / (w - 1));
        }
    }
    return Texture::createFromRGBA(px.data(), w, h, "ramp");
}

class KeptFrameTest : public widget_test::StageTest {
  protected:
    void SetUp() override {
        widget_test::StageTest::SetUp();
        ASSERT_TRUE(Stage::instance().isDrawCaching());
        ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(
            test_support::testDataPath("sheet_format3.plist")));
        layer->addChild(ColorLayer::create(Color4{30, 60, 90, 255}), -10);
        ramp = rampTexture();
    }

    std::vector<uint8_t> read() {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(Stage::instance().readFrame(rgba, w, h));
        return rgba;
    }

    // The kept frame against the same frame drawn whole; returns the whole frame.
    std::vector<uint8_t> expectSameAsDrawnWhole(const std::string& what) {
        std::string where;
        EXPECT_EQ(test_support::keptFrameDifference(&where), 0) << what << ": first at " << where;
        Stage::instance().setDrawCaching(false);
        const std::vector<uint8_t> whole = read();
        Stage::instance().setDrawCaching(true);
        return whole;
    }

    Sprite* rampSprite(Vec2 at, float degrees, BlendFunc blend = BlendFunc::alpha()) {
        Sprite* s = Sprite::createWithTexture(ramp.get());
        s->setPosition(at);
        s->setRotation(degrees);
        s->setScale(2.5f);
        s->setBlendFunc(blend);
        return s;
    }

    RefPtr<Texture> ramp;
};

// Semi-transparent, additive and turned children over each other and over a picture, in
// a layer that may move itself.
struct Crowd {
    Node* group;
    Sprite* under;    // opaque sheet frame, turned in the sheet
    Sprite* faded;    // semi-transparent ramp, turned
    Sprite* glowing;  // additive, over the others
    Sprite* upright;  // upright, half transparent
};

TEST_F(KeptFrameTest, EveryKindOfChangeShowsThePixelsOfAWholeFrame) {
    using Change = std::function<void(Crowd&)>;
    const std::vector<std::pair<std::string, Change>> changes = {
        {"moved", [](Crowd& c) { c.faded->setPosition(c.faded->getPosition() + Vec2(7.5f, -3)); }},
        {"turned", [](Crowd& c) { c.faded->setRotation(41); }},
        {"scaled", [](Crowd& c) { c.glowing->setScaleX(1.7f); }},
        {"faded", [](Crowd& c) { c.upright->setOpacity(90); }},
        {"recoloured",
         [](Crowd& c) {
             c.under->setColor(Color3{255, 120, 40});
         }},
        {"hidden", [](Crowd& c) { c.glowing->setVisible(false); }},
        {"re-framed", [](Crowd& c) { c.under->setSpriteFrame("f3_plain.png"); }},
        {"mirrored", [](Crowd& c) { c.faded->setFlipX(true); }},
        {"texture rectangle", [](Crowd& c) { c.upright->setTextureRect(Rect(8, 4, 30, 20)); }},
        {"blend", [](Crowd& c) { c.upright->setBlendFunc(BlendFunc::additive()); }},
        {"anchor", [](Crowd& c) { c.glowing->setAnchorPoint(Vec2(0, 1)); }},
        {"reordered", [](Crowd& c) { c.group->reorderChild(c.under, 5); }},
        {"removed", [](Crowd& c) { c.faded->removeFromParent(); }},
        {"added",
         [](Crowd& c) {
             Sprite* more = Sprite::createWithSpriteFrameName("f3_turned.png");
             more->setPosition(330, 250);
             more->setScale(6);
             more->setRotation(-12);
             c.group->addChild(more, 1);
         }},
        {"layer moved by a fraction",
         [](Crowd& c) { c.group->setPosition(c.group->getPosition() + Vec2(-13.25f, 2.5f)); }},
        {"layer faded", [](Crowd& c) { c.group->setOpacity(140); }},
        {"layer tinted",
         [](Crowd& c) {
             c.group->setColor(Color3{200, 255, 120});
         }},
        {"layer turned", [](Crowd& c) { c.group->setRotation(3); }},
    };
    for (const auto& [what, change] : changes) {
        layer->removeChildByTag(1);
        Crowd c{};
        c.group = Node::create();
        c.group->setPosition(20, 10);
        layer->addChild(c.group, 0, 1);
        c.under = Sprite::createWithSpriteFrameName("f3_turned.png");
        c.under->setPosition(300, 240);
        c.under->setScale(9);
        c.under->setRotation(17);
        c.group->addChild(c.under);
        c.faded = rampSprite({330, 230}, -23);
        c.group->addChild(c.faded, 1);
        c.glowing = rampSprite({350, 260}, 65, BlendFunc::additive());
        c.group->addChild(c.glowing, 2);
        c.upright = rampSprite({280, 270}, 0);
        c.upright->setOpacity(200);
        c.group->addChild(c.upright, 3);
        step();
        const std::vector<uint8_t> before = expectSameAsDrawnWhole(what + ", before");
        change(c);
        step();
        const std::vector<uint8_t> after = expectSameAsDrawnWhole(what);
        EXPECT_NE(before, after) << what << " changed nothing on the screen";
    }
}

TEST_F(KeptFrameTest, ClipsParticlesAndRipplesShowThePixelsOfAWholeFrame) {
    // A clipped view that scrolls, particles that move every step and a rippling picture
    // drawn off-screen, side by side.
    Node* content = Node::create();
    for (int i = 0; i < 6; ++i) content->addChild(rampSprite({40.0f + 50 * i, 60}, 13.0f * i));
    ScrollView* view = ScrollView::create(Size(200, 120), content);
    view->setPosition(20, 300);
    layer->addChild(view);
    ParticleSystem* sparks = ParticleSystem::create(widget_test::fixture("fountain.plist"));
    ASSERT_NE(sparks, nullptr);
    sparks->setPosition(600, 120);
    layer->addChild(sparks);
    Sprite* button = rampSprite({450, 330}, 0);
    layer->addChild(button);
    button->runAction(RepeatForever::create(Ripple::create(1.0f, 10, 8, 1, 3)));
    for (int i = 0; i < 40; ++i) {
        view->setContentOffset(Vec2(-1.5f * float(i), 0));
        step();
        if (i % 4 == 0) expectSameAsDrawnWhole("step " + std::to_string(i));
    }
}

TEST_F(KeptFrameTest, ARipplingPictureIsMadeAgainOnlyWhenWhatItShowsChanges) {
    // The ripple draws its node into a picture every frame, then that picture on a moving
    // grid. While the node stays the same the picture of the frame before is taken over:
    // a frame then draws the background and the grid, not the node again.
    Sprite* button = rampSprite({450, 330}, 0);
    layer->addChild(button);
    button->runAction(RepeatForever::create(Ripple::create(1.0f, 10, 8, 1, 3)));
    step(3);
    const int still = Stage::instance().getLastDrawCalls();
    ASSERT_GT(still, 0);
    struct Change {
        std::string what;
        std::function<void()> change;
    };
    const std::vector<Change> changes = {
        {"recoloured",
         [&] {
             button->setColor(Color3{255, 90, 90});
         }},
        {"turned", [&] { button->setRotation(8); }},
        {"faded", [&] { button->setOpacity(120); }},
    };
    for (const Change& c : changes) {
        c.change();
        step();
        EXPECT_EQ(Stage::instance().getLastDrawCalls(), still + 1) << c.what << ": made again";
        expectSameAsDrawnWhole(c.what);
        step();
        EXPECT_EQ(Stage::instance().getLastDrawCalls(), still) << c.what << ", then still";
        expectSameAsDrawnWhole(c.what + ", then still");
    }
}

TEST_F(KeptFrameTest, StillTextAndPicturesThatAChangeCutThroughShowThePixelsOfAWholeFrame) {
    // Digits drawn larger than their glyphs and a picture at half a point: the software
    // renderer copies them as rounded rectangles, which a changed area must not cut.
    AtlasLabel* digits =
        AtlasLabel::create("0123456789", widget_test::fixture("digits.png"), 12, 16, '0');
    ASSERT_NE(digits, nullptr);
    digits->setScale(2.3f);
    digits->setPosition(150.5f, 200.25f);
    layer->addChild(digits);
    Sprite* still = rampSprite({420.5f, 300.5f}, 0);
    still->setScale(1);
    layer->addChild(still);
    Sprite* mover = widget_test::solidSprite(9, 9, Color4{250, 250, 40, 200});
    layer->addChild(mover, 1);
    for (int i = 0; i < 30; ++i) {
        mover->setPosition(160.0f + 11.5f * float(i), 210.0f + 3.0f * float(i));
        step();
        expectSameAsDrawnWhole("step " + std::to_string(i));
    }
}

TEST_F(KeptFrameTest, TheWindowShowsThePixelsOfAWholeFrame) {
    // The software renderer keeps the frame in the window's own pixels: after a run of
    // frames drawn where they changed the window holds what one drawn whole there does.
    auto windowPixels = [] {
        SDL_Renderer* r = sdl::renderer();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
        SDL_SetRenderTarget(r, nullptr);
        EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4), 0);
        return rgba;
    };
    Sprite* turning = rampSprite({300, 240}, 10);
    Sprite* fading = rampSprite({330, 250}, 0);
    layer->addChild(turning);
    layer->addChild(fading, 1);
    for (int i = 0; i < 12; ++i) {
        turning->setRotation(10.0f + 7.5f * float(i));
        if (i % 3 == 0) fading->setOpacity(uint8_t(255 - 20 * i));
        if (i == 6) fading->setPosition(500.5f, 120);
        step();
    }
    const std::vector<uint8_t> kept = windowPixels();
    Stage::instance().setDrawCaching(false);
    step();
    const std::vector<uint8_t> whole = windowPixels();
    Stage::instance().setDrawCaching(true);
    EXPECT_TRUE(kept == whole);
    // A frame drawn whole in between, of a picture moved away and back: switched on
    // again, the window is drawn afresh, not taken for the frame it last kept.
    const Vec2 at = fading->getPosition();
    Stage::instance().setDrawCaching(false);
    fading->setPosition(at + Vec2(60, 40));
    step();
    Stage::instance().setDrawCaching(true);
    fading->setPosition(at);
    step();
    EXPECT_TRUE(windowPixels() == whole);
}

TEST_F(KeptFrameTest, AFrameThatMostlyChangedIsDrawnWholeOnTheTargetAndThePictureCatchesUp) {
    // A kept picture copied onto a target of its own, as onto a window that does not keep
    // its pixels; frames that change most of the screen go onto the target directly.
    SDL_Renderer* r = sdl::renderer();
    SDL_Texture* screen =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 800, 480);
    ASSERT_NE(screen, nullptr);
    KeptFrame kept;
    SdlRenderContext ctx;
    Scene* running = Stage::instance().getRunningScene();
    auto show = [&] {
        SDL_SetRenderTarget(r, screen);
        const bool drawn = kept.update(
            r, 800, 480, Size(800, 480),
            [&](RenderContext& c) { running->visit(c, Transform::identity()); }, ctx, false, 0.5);
        SDL_SetRenderTarget(r, screen);
        SDL_RenderSetClipRect(r, nullptr);
        if (drawn && !kept.drewDirect()) SDL_RenderCopy(r, kept.picture(), nullptr, nullptr);
        std::vector<uint8_t> rgba(800 * 480 * 4);
        EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), 800 * 4),
                  0);
        SDL_SetRenderTarget(r, nullptr);
        return rgba;
    };
    auto whole = [&] {
        Stage::instance().setDrawCaching(false);
        const std::vector<uint8_t> pixels = read();
        Stage::instance().setDrawCaching(true);
        return pixels;
    };
    Sprite* backdrop = widget_test::solidSprite(800, 480, Color4{90, 30, 60, 255});
    backdrop->setAnchorPoint(Vec2(0, 0));
    layer->addChild(backdrop, -5);
    Sprite* small = rampSprite({200, 200}, 30);
    layer->addChild(small);
    struct Step {
        std::function<void()> change;
        bool direct;
    };
    const Step steps[] = {
        {[] {}, true},                             // the first frame: all new
        {[&] { small->setRotation(50); }, false},  // the picture catches up
        {[&] {
             backdrop->setColor(Color3{200, 255, 255});
         },
         true},                                          // everything changed
        {[&] { small->setPosition(260, 210); }, false},  // behind: drawn whole
        {[&] { small->setOpacity(100); }, false},        // only the small one
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].change();
        const std::vector<uint8_t> shown = show();
        EXPECT_EQ(kept.drewDirect(), steps[i].direct) << "step " << i;
        EXPECT_TRUE(shown == whole()) << "step " << i;
    }
    kept.reset();
    SDL_DestroyTexture(screen);
}

TEST_F(KeptFrameTest, APictureOfTheSteadyDrawsStandsInForThemWhateverChangesOverOrUnderThem) {
    // A screen-wide backdrop and picture that stay, a crowd over them, a picture turning
    // under a still one: once the draws have stayed long enough their picture is kept, and
    // every later frame, kept on a target of its own or on the target itself, still shows
    // the pixels of a frame drawn whole.
    SDL_Renderer* r = sdl::renderer();
    Scene* running = Stage::instance().getRunningScene();
    for (const bool onTarget : {false, true}) {
        Node* scene = Node::create();
        layer->removeChildByTag(7);
        layer->addChild(scene, 0, 7);
        Sprite* backdrop = widget_test::solidSprite(800, 480, Color4{90, 30, 60, 255});
        backdrop->setAnchorPoint(Vec2(0, 0));
        scene->addChild(backdrop, -5);
        Sprite* wash = rampSprite({400, 240}, 3);  // turned: drawn as triangles
        wash->setScale(17);
        scene->addChild(wash, -4);
        Sprite* spinner = rampSprite({650, 360}, 0);  // turns every frame
        spinner->setScale(1);
        scene->addChild(spinner, -3);
        Sprite* overSpinner = rampSprite({670, 370}, 15);  // still, over what moves
        scene->addChild(overSpinner, -2);
        Sprite* still = rampSprite({200, 300}, -20);
        scene->addChild(still);
        Sprite* turning = rampSprite({380, 140}, 0);
        scene->addChild(turning, 1);
        Sprite* top = widget_test::solidSprite(60, 20, Color4{250, 250, 40, 200});
        top->setPosition(215, 305);
        scene->addChild(top, 2);
        // What changes at which frame; one sprite turns every frame from 30 to 50.
        const std::vector<std::pair<int, std::function<void()>>> changes = {
            {20, [&] { still->setRotation(-5); }},      // a kept draw moves
            {30, [&] { turning->setOpacity(150); }},    // then turns each frame
            {38, [&] { top->setPosition(430, 235); }},  // over a kept draw
            {44, [&] { still->removeFromParent(); }},   // a kept draw goes
            {52,
             [&] {
                 wash->setColor(Color3{120, 255, 200});
             }},  // most of the screen
            {60,
             [&] {
                 scene->addChild(rampSprite({100, 100}, 33));
             }},  // a new draw
        };
        SDL_Texture* screen =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 800, 480);
        ASSERT_NE(screen, nullptr);
        KeptFrame kept;
        SdlRenderContext ctx;
        int fromBase = 0;
        for (int frame = 0; frame < 90; ++frame) {
            for (const auto& [at, change] : changes)
                if (at == frame) change();
            spinner->setRotation(9.0f * float(frame));
            if (frame >= 30 && frame < 50) turning->setRotation(4.0f * float(frame));
            step();
            SDL_SetRenderTarget(r, screen);
            const bool drawn = kept.update(
                r, 800, 480, Size(800, 480),
                [&](RenderContext& c) { running->visit(c, Transform::identity()); }, ctx, onTarget,
                0.5);
            fromBase += kept.drewFromBase();
            SDL_SetRenderTarget(r, screen);
            SDL_RenderSetClipRect(r, nullptr);
            if (drawn && kept.picture() && !kept.drewDirect())
                SDL_RenderCopy(r, kept.picture(), nullptr, nullptr);
            std::vector<uint8_t> shown(800 * 480 * 4);
            ASSERT_EQ(
                SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, shown.data(), 800 * 4), 0);
            SDL_SetRenderTarget(r, nullptr);
            Stage::instance().setDrawCaching(false);
            const std::vector<uint8_t> whole = read();
            Stage::instance().setDrawCaching(true);
            ASSERT_TRUE(shown == whole)
                << (onTarget ? "on the target" : "own picture") << ", frame " << frame;
        }
        // Something changes every frame: only the kept picture spares drawing the rest.
        EXPECT_GE(fromBase, 40) << (onTarget ? "on the target" : "own picture");
        kept.reset();
        SDL_DestroyTexture(screen);
    }
}

TEST_F(KeptFrameTest, AStillFrameIsNotDrawnOrShownAgainAndAChangeDrawsOnlyItsPart) {
    // Ten pictures of their own, far apart: a frame drawn whole needs a call for each.
    std::vector<Sprite*> tiles;
    for (int i = 0; i < 10; ++i) {
        Sprite* s = widget_test::solidSprite(30, 30, Color4{uint8_t(20 * i), 200, 90, 255});
        s->setPosition(40.0f + 75 * i, 240);
        layer->addChild(s);
        tiles.push_back(s);
    }
    step();
    const int wholeCalls = Stage::instance().getLastDrawCalls();
    ASSERT_GE(wholeCalls, 11);
    const uint64_t shown = Stage::instance().getPresentedFrames();
    step(5);
    EXPECT_EQ(Stage::instance().getPresentedFrames(), shown);
    EXPECT_EQ(Stage::instance().getLastDrawCalls(), 0);

    tiles[4]->setPositionY(250);
    step();
    EXPECT_EQ(Stage::instance().getPresentedFrames(), shown + 1);
    // The background, the moved tile (and a copy to the window where it needs one).
    EXPECT_GT(Stage::instance().getLastDrawCalls(), 0);
    EXPECT_LE(Stage::instance().getLastDrawCalls(), 3);

    // Drawing whole, every step is drawn and shown.
    Stage::instance().setDrawCaching(false);
    step(3);
    EXPECT_EQ(Stage::instance().getPresentedFrames(), shown + 4);
    EXPECT_GE(Stage::instance().getLastDrawCalls(), 11);
    Stage::instance().setDrawCaching(true);
    // Back on, the kept frame catches up with what changed meanwhile.
    tiles[0]->setVisible(false);
    step();
    expectSameAsDrawnWhole("after switching back");
}

}  // namespace
