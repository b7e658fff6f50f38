// The liquid ripple grid effect.
#include "test_widget_env.h"

using namespace stage;

namespace {

using RippleTest = widget_test::StageTest;

TEST_F(RippleTest, DrawsTheNodeThroughTheGridAndGoesAwayWhenStopped) {
    Sprite* button = widget_test::solidSprite(200, 80, {0, 200, 0, 255});
    button->setPosition(Vec2(400, 240));
    layer->addChild(button);
    button->runAction(RepeatForever::create(Ripple::create(4.0f, 10, 8, 1, 2)));
    step(2);
    ASSERT_NE(button->getVisitEffect(), nullptr);
    step(60);
    // The picture is still there, drawn through the grid; the edges of the grid stay put.
    EXPECT_GT(pixelAt({400, 240}).g, 150);
    EXPECT_LT(pixelAt({400, 330}).g, 10);
    step(240 + 10);  // past one whole cycle: the repeat keeps it running
    EXPECT_NE(button->getVisitEffect(), nullptr);
    button->stopAllActions();
    EXPECT_EQ(button->getVisitEffect(), nullptr);
    step();
    EXPECT_GT(pixelAt({400, 240}).g, 150);
}

TEST_F(RippleTest, TheNodesEdgesSwayWhileItRuns) {
    // Left edge at x = 300: inside the grid, so it moves by up to the amplitude.
    Sprite* button = widget_test::solidSprite(200, 80, {0, 200, 0, 255});
    button->setPosition(Vec2(400, 240));
    layer->addChild(button);
    step();
    ASSERT_LT(pixelAt({296, 240}).g, 10);
    ASSERT_GT(pixelAt({304, 240}).g, 150);
    button->runAction(RepeatForever::create(Ripple::create(1.0f, 10, 8, 1, 6)));
    bool outward = false, inward = false;
    for (int i = 0; i < 60; ++i) {
        step();
        outward = outward || pixelAt({296, 240}).g > 150;
        inward = inward || pixelAt({304, 240}).g < 10;
    }
    EXPECT_TRUE(outward);
    EXPECT_TRUE(inward);
}

TEST_F(RippleTest, OneCycleOnItsOwnRemovesTheEffectAtItsEnd) {
    Node* node = widget_test::solidSprite(50, 50, {});
    node->setPosition(Vec2(100, 100));
    layer->addChild(node);
    node->runAction(Ripple::create(0.5f, 4, 4, 2, 3));
    step(2);
    EXPECT_NE(node->getVisitEffect(), nullptr);
    step(30);
    EXPECT_EQ(node->getVisitEffect(), nullptr);
}

}  // namespace
