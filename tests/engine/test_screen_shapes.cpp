// Every window shape shows the design area whole and unstretched: its width follows the
// window's shape within the widths the game allows, and beyond those shapes it is fitted
// with black bands. A scene keeps the width it was made with; touches map through the
// design area's place on the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include "headless_stage.h"
#include "screen_fit.h"
#include "sdl/sdl_display.h"
#include "stage/scene.h"
#include "stage/stage.h"

using namespace stage;

namespace {

struct ShapeCase {
    const char* what;
    int outW, outH;
    float width;  // the design width a scene made now takes
    FitBox box;   // where the design area lands on the window
};

// The game's range: 480 points high, 800 (5:3) to 1067 (20:9) points wide.
const ShapeCase kShapes[] = {
    {"5:3, the narrowest shape that fills", 800, 480, 800, {0, 0, 800, 480}},
    {"16:9", 853, 480, 853, {0, 0, 853, 480}},
    {"16:9 at twice the pixels", 1920, 1080, 853, {0, 0, 1920, 1080}},
    {"a 19.5:9 phone at three pixels a point", 2532, 1170, 1039, {0, 0, 2532, 1170}},
    {"20:9, the widest shape that fills", 2400, 1080, 1067, {0, 0, 2400, 1080}},
    {"square: bands above and below", 700, 700, 800, {0, 140, 700, 420}},
    {"4:3: bands above and below", 800, 600, 800, {0, 60, 800, 480}},
    {"wider than 20:9: bands at the sides", 1600, 600, 1067, {133, 0, 1334, 600}},
    {"a sliver of a window", 3000, 480, 1067, {966, 0, 1067, 480}},
};

TEST(ScreenFit, EveryShapeGetsItsWidthAndAnUnstretchedBox) {
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.what);
        const float width = widthForShape(c.outW, c.outH, 480, 800, 1067);
        EXPECT_EQ(width, c.width);
        const FitBox box = fitDesign(c.outW, c.outH, Size(width, 480));
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.width, c.box.width);
        EXPECT_EQ(box.height, c.box.height);
        // Points are as wide as they are high, within the rounding to whole pixels.
        const double sx = double(box.width) / width, sy = double(box.height) / 480;
        EXPECT_NEAR(sx / sy, 1.0, 1.0 / 480);
    }
}

TEST(ScreenFit, AWindowWithNoSizeKeepsTheNarrowestWidth) {
    EXPECT_EQ(widthForShape(0, 0, 480, 800, 1067), 800);
    EXPECT_EQ(widthForShape(1600, 600, 480, 800, 800), 800);  // one width only
}

class ScreenShapes : public ::testing::Test {
  protected:
    void SetUp() override {
        test_support::openHeadlessStage();
        Stage::instance().setDesignResolution(800, 480, 1067);
    }
    void TearDown() override { test_support::closeHeadlessStage(); }

    static Scene* runFilledScene(Color4 colour) {
        Scene* scene = test_support::runEmptyScene();
        scene->addChild(ColorLayer::create(colour));
        test_support::runSteps(1);
        return scene;
    }
};

TEST_F(ScreenShapes, ASceneKeepsItsWidthAndIsFittedWithBandsWhenTheWindowChangesShape) {
    Stage& st = Stage::instance();
    runFilledScene(Color4{200, 100, 50, 255});
    EXPECT_EQ(st.getWinSize(), Size(800, 480));

    SDL_SetWindowSize(sdl::window(), 1600, 600);
    test_support::runSteps(1);
    EXPECT_EQ(st.getWinSize(), Size(800, 480)) << "the running scene keeps its width";
    // 800 × 480 points at 1.25 pixels a point: 1000 × 600, centred.
    const test_support::Frame f = test_support::readFrame();
    ASSERT_EQ(f.width, 1600);
    ASSERT_EQ(f.height, 600);
    auto pixel = [&](int x, int y) { return f.rgba[(size_t(y) * f.width + x) * 4]; };
    EXPECT_EQ(pixel(299, 300), 0) << "band";
    EXPECT_EQ(pixel(300, 300), 200) << "the design area's left edge";
    EXPECT_EQ(pixel(1299, 300), 200) << "its right edge";
    EXPECT_EQ(pixel(1300, 300), 0) << "band";
    // The window itself shows the same: bands black, the design area in its box.
    SDL_Surface* window = SDL_GetWindowSurface(sdl::window());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->w, 1600);
    auto shown = [&](int x, int y) {
        Uint8 r = 0, g = 0, b = 0;
        const auto* row = static_cast<const uint8_t*>(window->pixels) + size_t(y) * window->pitch;
        SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], window->format, &r, &g, &b);
        return int(r);
    };
    for (auto [x, expected] : {std::pair{299, 0}, {300, 200}, {1299, 200}, {1300, 0}})
        EXPECT_EQ(shown(x, 300), expected) << "window pixel " << x;
    EXPECT_EQ(st.windowToDesign(300, 600), Vec2(0, 0));
    EXPECT_EQ(st.windowToDesign(800, 150), Vec2(400, 360));
    EXPECT_EQ(st.windowToDesign(1300, 0), Vec2(800, 480));
    EXPECT_LT(st.windowToDesign(100, 300).x, 0) << "a band is outside the design area";
}

TEST_F(ScreenShapes, ASceneMadeAfterTheChangeTakesTheWindowsShape) {
    Stage& st = Stage::instance();
    runFilledScene(Color4{10, 10, 10, 255});
    SDL_SetWindowSize(sdl::window(), 853, 480);
    Scene* wide = runFilledScene(Color4{0, 150, 0, 255});
    EXPECT_EQ(st.getWinSize(), Size(853, 480));
    EXPECT_EQ(wide->getContentSize(), Size(853, 480));
    const test_support::Frame f = test_support::readFrame();
    ASSERT_EQ(f.width, 853);
    for (int x : {0, 426, 852}) EXPECT_EQ(f.rgba[(size_t(240) * f.width + x) * 4 + 1], 150) << x;
    EXPECT_EQ(st.windowToDesign(852, 0).x, 852);
}

TEST_F(ScreenShapes, ASquareWindowShowsTheNarrowestDesignWithBandsAboveAndBelow) {
    Stage& st = Stage::instance();
    SDL_SetWindowSize(sdl::window(), 700, 700);
    runFilledScene(Color4{0, 0, 220, 255});
    EXPECT_EQ(st.getWinSize(), Size(800, 480));
    const test_support::Frame f = test_support::readFrame();
    ASSERT_EQ(f.height, 700);
    auto blue = [&](int x, int y) { return f.rgba[(size_t(y) * f.width + x) * 4 + 2]; };
    EXPECT_EQ(blue(350, 139), 0);
    EXPECT_EQ(blue(350, 140), 220);
    EXPECT_EQ(blue(350, 559), 220);
    EXPECT_EQ(blue(350, 560), 0);
    EXPECT_EQ(st.windowToDesign(0, 560), Vec2(0, 0));
    EXPECT_EQ(st.windowToDesign(700, 140), Vec2(800, 480));
}

}  // namespace
