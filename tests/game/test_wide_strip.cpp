// A picture made wider for a wide screen (the HUD's bars) shows no gap where its pieces
// meet, at a scale that puts the joins between device pixels, and keeps its height.
#include <SDL.h>
#include <gtest/gtest.h>

#include "headless_stage.h"
#include "sdl/sdl_display.h"
#include "stage/scene.h"
#include "stage/sprite.h"
#include "stage/sprite_frame.h"
#include "stage/stage.h"
#include "widgets/WideStrip.h"

namespace {

class WideStrip : public ::testing::Test {
  protected:
    void SetUp() override {
        test_support::openHeadlessStage();
        // The height stays at 480 points while the width may grow with the window, from 800 up to
        // 1067.
        stage::Stage::instance().setDesignResolution(800, 480, 1067);
        ASSERT_TRUE(stage::SpriteFrameCache::instance().addSpriteFramesWithFile("ui.plist"));
    }
    void TearDown() override { test_support::closeHeadlessStage(); }
};

TEST_F(WideStrip, AnOpaqueBarHasNoGapAtAFractionalScale) {
    // A 19.5:9 phone: 1039 points on 2532 pixels, 2.437 pixels a point.
    SDL_SetWindowSize(stage::sdl::window(), 2532, 1170);
    stage::Scene* scene = test_support::runEmptyScene();
    const float width = scene->getDesignSize().width;
    // 480 points on 1170 pixels make 2.4375 pixels a point, and 2532 / 2.4375 = 1038.8, which is
    // rounded to 1039.
    ASSERT_EQ(width, 1039);
    // The layer goes in before the strip and so lies behind it; any gap between the pieces lets
    // its white through.
    scene->addChild(stage::ColorLayer::create(stage::Color4{255, 255, 255, 255}));
    stage::Sprite* bar = stage::Sprite::createWithSpriteFrameName("listitem2.png");
    ASSERT_NE(bar, nullptr);
    const float height = bar->getContentSize().height;
    stage::Node* strip = widenPicture(bar, width);
    // Getting the same node back would mean that nothing was widened, and the gap check would
    // prove nothing.
    ASSERT_NE(strip, bar) << "made wider";
    EXPECT_EQ(strip->getContentSize(), stage::Size(width, height));
    strip->setAnchorPoint({0, 0});
    strip->setPosition(0, 0);
    scene->addChild(strip);
    test_support::runSteps(1);

    const test_support::Frame f = test_support::readFrame();
    ASSERT_EQ(f.width, 2532);
    long white = 0;
    const double scale = 1170.0 / 480;
    for (double y : {height * 0.25, height * 0.5, height * 0.75}) {
        // Points count up from the bottom, the frame's rows down from the top: y = 10 is 24 pixels
        // up, row 1145 of 1170.
        const int py = f.height - 1 - int(y * scale);
        for (int px = 0; px < f.width; ++px) {
            const uint8_t* p = &f.rgba[(size_t(py) * f.width + px) * 4];
            // The bar's own picture must have no pixel this bright at the three heights, or it
            // would be counted as a gap.
            white += p[0] > 240 && p[1] > 240 && p[2] > 240;
        }
    }
    EXPECT_EQ(white, 0) << "the white screen shows through the bar";
}

TEST_F(WideStrip, APictureNoWiderThanItIsStaysItself) {
    stage::Sprite* bar = stage::Sprite::createWithSpriteFrameName("listitem2.png");
    ASSERT_NE(bar, nullptr);
    // An equal width is the edge case: only a larger one makes a strip.
    EXPECT_EQ(widenPicture(bar, bar->getContentSize().width), bar);
    EXPECT_EQ(widenPicture(bar, 500), bar);
}

}  // namespace
