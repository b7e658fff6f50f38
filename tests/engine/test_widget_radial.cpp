// The radial progress indicator, checked on rendered frames.
#include "test_widget_env.h"

using namespace stage;
using widget_test::fixture;

namespace {

class RadialTest : public widget_test::StageTest {
  protected:
    void SetUp() override {
        StageTest::SetUp();
        Sprite* picture = Sprite::create(fixture("square.png"));  // 64 × 64, red
        ASSERT_NE(picture, nullptr);
        progress = RadialProgress::create(picture);
        progress->setPosition(Vec2(400, 240));
        layer->addChild(progress);
    }
    bool redAt(Vec2 p) {
        const Color4 c = pixelAt(p);
        return c.r > 200 && c.g < 50 && c.b < 50;
    }
    RadialProgress* progress = nullptr;
};

TEST_F(RadialTest, ShowsThePartOfThePictureTheSweepHasPassed) {
    struct Case {
        float percent;
        bool reverse;
        // Quadrants around the centre: top right, bottom right, bottom left, top left.
        bool tr, br, bl, tl;
    };
    const Case cases[] = {
        {0, false, false, false, false, false}, {25, false, true, false, false, false},
        {50, false, true, true, false, false},  {75, false, true, true, true, false},
        {100, false, true, true, true, true},   {50, true, false, false, true, true},
        {25, true, false, false, false, true},  {150, false, true, true, true, true},
    };
    const float d = 16;
    for (const Case& c : cases) {
        progress->setPercentage(c.percent);
        progress->setReverseDirection(c.reverse);
        step();
        const std::string name = std::to_string(c.percent) + (c.reverse ? " reversed" : "");
        EXPECT_EQ(redAt({400 + d, 240 + d}), c.tr) << name;
        EXPECT_EQ(redAt({400 + d, 240 - d}), c.br) << name;
        EXPECT_EQ(redAt({400 - d, 240 - d}), c.bl) << name;
        EXPECT_EQ(redAt({400 - d, 240 + d}), c.tl) << name;
        // Nothing outside the picture.
        EXPECT_FALSE(redAt({400 + 40, 240})) << name;
    }
}

TEST_F(RadialTest, PercentageIsClampedAndSizeIsThePictures) {
    progress->setPercentage(130);
    EXPECT_EQ(progress->getPercentage(), 100);
    progress->setPercentage(-5);
    EXPECT_EQ(progress->getPercentage(), 0);
    EXPECT_EQ(progress->getContentSize(), Size(64, 64));
}

TEST_F(RadialTest, MidpointMovesTheCentreOfTheSweep) {
    // Sweep around the bottom-left corner: a quarter turn covers the whole picture.
    progress->setMidpoint(Vec2(0, 0));
    progress->setPercentage(25);
    step();
    EXPECT_TRUE(redAt({400 + 28, 240 + 28}));
    EXPECT_TRUE(redAt({400 - 28, 240 - 28}));
    progress->setPercentage(12.5f);  // half of it: the part above the diagonal
    step();
    EXPECT_TRUE(redAt({400 - 20, 240 + 20}));
    EXPECT_FALSE(redAt({400 + 20, 240 - 20}));
}

TEST_F(RadialTest, ReversedSweepAroundAHighMidpoint) {
    // The daily reward's countdown ring: counter-clockwise around (0.5, 0.75), the centre
    // at (400, 256) on the screen. The picture spans 368..432 × 208..272.
    progress->setMidpoint(Vec2(0.5f, 0.75f));
    progress->setReverseDirection(true);
    struct Case {
        float percent;
        std::vector<Vec2> shown, hidden;
    };
    const Case cases[] = {
        {0, {}, {{385, 268}, {372, 250}, {420, 230}}},
        // Up, the top-left corner, then out of the left edge a little below the centre.
        {30, {{385, 268}, {396, 270}, {372, 262}, {372, 250}}, {{410, 265}, {380, 230}}},
        {50, {{380, 230}, {380, 268}, {396, 240}}, {{420, 230}, {420, 268}}},
        {100, {{380, 230}, {380, 268}, {420, 230}, {420, 268}}, {}},
    };
    for (const Case& c : cases) {
        progress->setPercentage(c.percent);
        step();
        for (Vec2 p : c.shown) EXPECT_TRUE(redAt(p)) << c.percent << "% at " << p.x << "," << p.y;
        for (Vec2 p : c.hidden) EXPECT_FALSE(redAt(p)) << c.percent << "% at " << p.x << "," << p.y;
    }
}

}  // namespace
