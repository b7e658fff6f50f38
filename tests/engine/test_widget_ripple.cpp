// The liquid ripple grid effect.
#include "sdl/frame_recording_sdl.h"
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

TEST_F(RippleTest, CellsOverNothingDrawnAreLeftOutWithoutChangingAPixel) {
    // A wide node with a small picture in one corner. The same node with a see-through
    // picture reaching past the grid draws the very same pixels, but there every cell
    // samples something drawn: none is left out.
    struct Drawn {
        std::vector<uint8_t> pixels;
        PixelBox rippleBox;
    };
    auto draw = [&](bool coverAll) {
        layer->removeAllChildren();
        Node* node = Node::create();
        node->setContentSize(Size(300, 150));
        node->setPosition(Vec2(250, 165));
        Sprite* corner = widget_test::solidSprite(40, 30, {220, 40, 40, 255});
        corner->setPosition(Vec2(30, 25));
        node->addChild(corner);
        if (coverAll) {
            Sprite* clear = widget_test::solidSprite(600, 400, {0, 0, 0, 0});
            clear->setPosition(Vec2(150, 75));
            node->addChild(clear);
        }
        layer->addChild(node);
        node->runAction(RepeatForever::create(Ripple::create(1.0f, 10, 8, 1, 3)));
        step(20);
        Drawn d;
        int w = 0, h = 0;
        EXPECT_TRUE(Stage::instance().readFrame(d.pixels, w, h));
        // The grid's draw: the one draw at the top level after the node's picture.
        FrameRecording rec;
        rec.start(800, 480, Size(800, 480), true);
        node->visit(rec, Transform());
        for (size_t op = 0; op < rec.operations(); ++op)
            if (rec.isDraw(op)) d.rippleBox = rec.box(op);
        return d;
    };
    const Drawn all = draw(true), some = draw(false);
    EXPECT_EQ(some.pixels, all.pixels);
    // The grid spans the node and a quarter of it more on each side (and the sway's
    // margin): 163..637 × 115..365 on the screen, all of it drawn when covered.
    EXPECT_LE(all.rippleBox.x0, 165);
    EXPECT_GE(all.rippleBox.x1, 635);
    EXPECT_LE(all.rippleBox.y0, 117);
    EXPECT_GE(all.rippleBox.y1, 363);
    // The corner's picture spans 10..50 × 10..40 of the node, at 260..300 × 175..205 on the
    // screen (275..305 from the top edge): the cells over it, and nothing much beyond.
    const PixelBox b = some.rippleBox;
    EXPECT_LE(b.x0, 260);
    EXPECT_GE(b.x1, 300);
    EXPECT_LE(b.y0, 480 - 205);
    EXPECT_GE(b.y1, 480 - 175);
    EXPECT_LT(b.area(), all.rippleBox.area() / 4);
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
