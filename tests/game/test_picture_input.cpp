// Dragging the picture: the per-frame step and its truncation, the ends of the picture,
// tap or drag, the error mark's frames and the magnifier hint's swing.
#include <gtest/gtest.h>

#include "content/WuPin.h"
#include "game_harness.h"
#include "round/GalleryLayer.h"
#include "save/common.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameState.h"
#include "test_picture_fixture.h"

namespace {

class PictureInput : public ::testing::Test {
  protected:
    void SetUp() override {
        xinshou = false;
        round.build(2, 3);
        PictureRound::setTargets({});
        picture = round.picture();
        ASSERT_NE(picture, nullptr);
    }
    stage::Stage& stage() { return stage::Stage::instance(); }
    float x() const { return picture->getPositionX(); }
    void down(float at) {
        stage().queueTouchDown({at, 240});
        game.step();
    }
    void move(float to) {
        stage().queueTouchMove({to, 240});
        game.step();
    }
    void up(float at) {
        stage().queueTouchUp({at, 240});
        game.step();
    }
    GameHarness game;
    PictureRound round{game};
    GalleryLayer* picture = nullptr;
};

TEST_F(PictureInput, AFingerThatRestsKeepsThePictureMovingByItsLastStep) {
    down(400);
    move(395);  // -5 per frame, from this frame on
    EXPECT_EQ(x(), -5);
    game.step(10);
    EXPECT_EQ(x(), -55);
    up(395);
    EXPECT_EQ(picture->scrollStep(), 0);
    game.step(5);
    EXPECT_EQ(x(), -55);
    EXPECT_EQ(round.eventsStarting("scroll "), std::vector<std::string>{"scroll -55"});
}

TEST_F(PictureInput, StepsAreTruncatedSoSlowMovesNeverScroll) {
    struct Case {
        float by;
        int step;
    };
    for (Case c : {Case{0.9f, 0}, Case{-0.9f, 0}, Case{-7.6f, -7}, Case{7.6f, 7}}) {
        down(400);
        move(400 + c.by);
        EXPECT_EQ(picture->scrollStep(), c.step) << c.by;
        up(400 + c.by);
    }
    // Forty moves of 0.5 points each: 20 points in all, and the picture never moves.
    picture->setPositionX(-200);
    down(400);
    for (int i = 1; i <= 40; ++i) move(400 - 0.5f * i);
    EXPECT_EQ(x(), -200);
    up(380);
}

TEST_F(PictureInput, ThePictureStopsAtBothEnds) {
    down(400);
    move(460);  // to the right at the left end
    game.step(3);
    EXPECT_EQ(x(), 0);
    move(300);  // -160 per frame
    game.step(20);
    EXPECT_EQ(x(), -1520);
    up(300);
    EXPECT_EQ(round.eventsStarting("scroll ").back(), "scroll -1520");
}

TEST_F(PictureInput, ATouchEndingLessThanTenPointsFromItsStartIsATap) {
    // Item 902 alone under its centre; no target, so a tap on it is a wrong tap.
    const float cx = round.onScreen(902).x;
    const float cy = round.onScreen(902).y;
    struct Case {
        float start;
        float swing;  // where the finger goes first (rightward: the picture stays at 0)
        bool tap;
    };
    const Case cases[] = {{cx - 9, cx + 21, true},
                          {cx - 10, cx + 20, false},
                          {cx + 9, cx + 30, true},
                          {cx + 10, cx + 30, false},
                          {cx - 9.5f, cx + 5, true}};
    for (const Case& c : cases) {
        round.clearEvents();
        stage().queueTouchDown({c.start, cy});
        game.step();
        stage().queueTouchMove({c.swing, cy});
        game.step();
        // Back over the item and up in the same step: the picture does not move.
        stage().queueTouchMove({cx, cy});
        stage().queueTouchUp({cx, cy});
        game.step();
        ASSERT_EQ(x(), 0);
        EXPECT_EQ(round.eventsStarting("wrong ").size(), c.tap ? 1u : 0u) << c.start - cx;
        game.step(12);  // the error mark goes
    }
}

TEST_F(PictureInput, TheErrorMarkShowsOverTheItemForElevenFramesAndWaitsDuringAPause) {
    round.tapItem(902);
    stage::Sprite* mark = picture->errorMark();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->getPosition(), round.item(902)->m_pos);
    EXPECT_EQ(mark->getZOrder(), 2);
    EXPECT_EQ(picture->errorFrames(), 1);  // counted in the tap's frame
    game_state = 2;
    game.step(30);
    EXPECT_EQ(picture->errorFrames(), 1);
    game_state = 1;
    game.step(9);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(picture->errorFrames(), 10);
    game.step();
    EXPECT_FALSE(mark->isVisible());
}

TEST_F(PictureInput, TheHintSwingsTwoDegreesAFrameEvenWhilePaused) {
    stage::Sprite* sprite = round.item(902)->m_pSprite;
    sprite->setRotation(5);
    WuPinTiShi = 902;
    isLeft = true;
    game_state = 2;
    game.step();
    EXPECT_EQ(sprite->getRotation(), 3);
    game.step(17);
    EXPECT_EQ(sprite->getRotation(), -31);
    game.step();  // the frame that turns leaves the tilt
    EXPECT_EQ(sprite->getRotation(), -31);
    EXPECT_FALSE(isLeft);
    game.step(31);
    EXPECT_EQ(sprite->getRotation(), 31);
    game.step();
    EXPECT_TRUE(isLeft);
    game.step();
    EXPECT_EQ(sprite->getRotation(), 29);

    picture->setWuPinFindRota();
    EXPECT_EQ(sprite->getRotation(), 0);
    EXPECT_EQ(WuPinTiShi, -1);
    game.step();
    EXPECT_EQ(sprite->getRotation(), 0);
}

TEST_F(PictureInput, PausedOrCollectingThePictureNeitherScrollsNorTaps) {
    game_state = 2;
    down(400);
    move(300);
    game.step(3);
    up(400);
    EXPECT_EQ(x(), 0);
    EXPECT_TRUE(round.eventsStarting("scroll ").empty());
    game_state = 1;

    // A find starts the collect animation: until its end the picture ignores touches,
    // and a finger put down meanwhile does not drag when it moves afterwards.
    PictureRound::setTargets({{0, 5}});
    round.tapItem(900);
    ASSERT_EQ(dianPic, 0);
    down(400);
    round.clearEvents();
    game.step(41);
    EXPECT_EQ(dianPic, -1);
    EXPECT_FALSE(picture->isDragging());
    move(300);
    game.step(3);
    EXPECT_EQ(x(), 0);
    up(300);
    down(400);
    move(390);
    EXPECT_TRUE(picture->isDragging());
    EXPECT_EQ(x(), -10);
    up(390);
    EXPECT_TRUE(picture->isDragging());  // stays set after the touch ends
}

TEST_F(PictureInput, ATapDuringACollectionIsAnsweredWhenItEnds) {
    PictureRound::setTargets({{0, 5}});  // 900 and 902 answer it; 903 does not
    round.tapItem(900);
    ASSERT_EQ(dianPic, 0);
    round.clearEvents();
    const stage::Vec2 wrong = round.visibleOnScreen(903);
    const stage::Vec2 right = round.visibleOnScreen(902);
    game.tap(wrong.x, wrong.y);
    game.tap(right.x, right.y);  // the later tap replaces the first
    EXPECT_TRUE(round.eventsStarting("found ").empty());
    EXPECT_TRUE(round.eventsStarting("wrong ").empty());
    game.step(40);  // the collection ends: the kept tap is answered in that step
    EXPECT_EQ(round.eventsStarting("found "), std::vector<std::string>{"found 902"});
    EXPECT_TRUE(round.eventsStarting("wrong ").empty());
    EXPECT_EQ(dianPic, 2);
    EXPECT_EQ(common::m_vfind[0][1], 3);
    // Its own collection ends with nothing left to answer.
    game.step(45);
    EXPECT_EQ(dianPic, -1);
    EXPECT_EQ(round.eventsStarting("found ").size(), 1u);
}

TEST_F(PictureInput, ASwipeDuringACollectionIsNotKept) {
    PictureRound::setTargets({{0, 5}});
    round.tapItem(900);
    ASSERT_EQ(dianPic, 0);
    round.clearEvents();
    const stage::Vec2 p = round.visibleOnScreen(903);
    game.drag(p.x + 30, p.y, p.x, p.y, 3);
    game.step(45);
    EXPECT_TRUE(round.eventsStarting("wrong ").empty());
    EXPECT_EQ(x(), 0);  // and nothing scrolled
}

TEST_F(PictureInput, ATouchThatMovedThePictureIsNeverATap) {
    // The finger moves 5 points and rests: the picture goes on by 5 a frame. Lifted
    // where it was put down, the touch was still a drag, not a tap on item 903.
    const stage::Vec2 p = round.visibleOnScreen(903);
    stage().queueTouchDown({p.x, p.y});
    game.step();
    stage().queueTouchMove({p.x - 5, p.y});
    game.step(3);
    EXPECT_EQ(x(), -15);
    stage().queueTouchMove({p.x, p.y});  // back to the start: a step of +5
    stage().queueTouchUp({p.x, p.y});
    game.step();
    EXPECT_TRUE(round.eventsStarting("wrong ").empty());
    EXPECT_EQ(round.eventsStarting("scroll ").size(), 1u);
    // A touch that leaves the picture where it was is a tap again.
    const stage::Vec2 q = round.visibleOnScreen(903);
    game.tap(q.x, q.y);
    EXPECT_EQ(round.eventsStarting("wrong ").size(), 1u);
}

}  // namespace
