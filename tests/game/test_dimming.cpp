// The dimming behind the modal layers and the tutorial is one even shade at any scale:
// where its pieces meet no lighter or darker line shows, and its holes are clear.
#include <SDL.h>
#include <gtest/gtest.h>

#include "headless_stage.h"
#include "sdl/sdl_display.h"
#include "stage/scene.h"
#include "stage/stage.h"
#include "widgets/Dimming.h"

namespace {

class DimmingSeams : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override { test_support::openHeadlessStage(); }
    void TearDown() override { test_support::closeHeadlessStage(); }
};

// A window of the design's shape at a fractional number of pixels a point (2.4375: the
// design's 480 points on a phone's 1170 pixels), a white screen under the tutorial's
// dimming with its hole over target slot 0 and another over the magnifier's button.
TEST_P(DimmingSeams, TheShadeIsEvenAcrossEveryEdgeWherePiecesMeet) {
    const int windowHeight = GetParam();
    SDL_SetWindowSize(stage::sdl::window(), windowHeight * 5 / 3, windowHeight);
    stage::Scene* scene = test_support::runEmptyScene();
    scene->addChild(stage::ColorLayer::create(stage::Color4{255, 255, 255, 255}));
    const stage::Rect slot(0, 434, 179, 46), button(200, 0, 100, 62);
    Dimming* dimming = Dimming::create({slot, button});
    ASSERT_NE(dimming, nullptr);
    ASSERT_GT(dimming->pieces().size(), 3u) << "pieces meet along several edges";
    scene->addChild(dimming);
    test_support::runSteps(1);
    const test_support::Frame f = test_support::readFrame();
    ASSERT_EQ(f.height, windowHeight);
    const double scale = double(windowHeight) / 480;
    auto red = [&](int px, int py) { return int(f.rgba[(size_t(py) * f.width + px) * 4]); };
    const int shade = red(f.width / 2, f.height / 2);
    ASSERT_LT(shade, 255) << "the screen is darkened";
    // Every pixel one pixel or more away from a hole has the one shade: down a column
    // crossing the band edges at 62 and 434 points, and along the rows of those bands.
    auto inHole = [&](int px, int py) {
        const double x = (px + 0.5) / scale, y = 480 - (py + 0.5) / scale;
        for (const stage::Rect& h : {slot, button})
            if (x > h.minX() - 1 && x < h.maxX() + 1 && y > h.minY() - 1 && y < h.maxY() + 1)
                return true;
        return false;
    };
    long uneven = 0;
    for (int px : {int(150 * scale), int(250 * scale), f.width - 1})
        for (int py = 0; py < f.height; ++py)
            if (!inHole(px, py)) uneven += red(px, py) != shade;
    for (int py : {int((480 - 60) * scale), int((480 - 436) * scale), f.height - 1})
        for (int px = 0; px < f.width; ++px)
            if (!inHole(px, py)) uneven += red(px, py) != shade;
    EXPECT_EQ(uneven, 0) << "pixels of another shade where the dimming's pieces meet";
    // The holes show the white screen whole.
    EXPECT_EQ(red(int(90 * scale), int(20 * scale)), 255);
    EXPECT_EQ(red(int(250 * scale), f.height - 1 - int(30 * scale)), 255);
}

INSTANTIATE_TEST_SUITE_P(FractionalScales, DimmingSeams, ::testing::Values(1170, 777, 390));

}  // namespace
