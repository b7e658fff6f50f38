// Dragging the picture: it follows the finger at any rate of touch events, holds under a
// resting finger, glides on after a moving lift and stops at a touch; the ends of the
// picture, tap or drag, the error mark's frames and the magnifier hint's swing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "content/WuPin.h"
#include "game_harness.h"
#include "round/GalleryLayer.h"
#include "save/common.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameState.h"
#include "test_picture_fixture.h"

namespace {

// A finger's path: its x at time t (seconds), touched down at t = 0, lifted at `lift`.
struct FingerPath {
    std::function<float(double)> at;
    double lift;
};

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
    // 20 points a frame to the left for six frames, lifted moving; two frames of glide.
    void flickLeftAndGlide() {
        down(400);
        for (int i = 1; i <= 6; ++i) move(400 - 20.0f * i);
        up(280);
        game.step(2);
        EXPECT_TRUE(picture->isGliding());
    }
    // Frames until the picture stops moving (at most `limit`).
    int framesUntilRest(int limit = 100) {
        for (int frames = 0; frames < limit; ++frames) {
            const float before = x();
            game.step();
            if (x() == before) return frames;
        }
        return limit;
    }
    // Plays the path with `rate` touch events a second (an event at every multiple of
    // 1/rate, each queued before the step whose time it falls in) and returns the picture's
    // x at the end of every step until it rests.
    std::vector<float> playPath(const FingerPath& path, int rate) {
        stage::Stage& stage = stage::Stage::instance();
        std::vector<float> xs;
        stage.queueTouchDown({path.at(0), 240});
        int event = 1;
        const int lastEvent = int(std::lround(path.lift * rate));
        for (int step = 1; event <= lastEvent || step < 200; ++step) {
            // Events at times up to this step's end, in the step they arrive in.
            while (event <= lastEvent && event * 60 <= step * rate) {
                const double t = double(event) / rate;
                if (event == lastEvent) {
                    stage.queueTouchUp({path.at(t), 240});
                } else {
                    stage.queueTouchMove({path.at(t), 240});
                }
                ++event;
            }
            game.step();
            xs.push_back(round.picture()->getPositionX());
            if (event > lastEvent && xs.size() > 40 && xs.back() == xs[xs.size() - 40]) break;
        }
        return xs;
    }
    GameHarness game;
    PictureRound round{game};
    GalleryLayer* picture = nullptr;
};

TEST_F(PictureInput, ThePictureFollowsTheFingerAlikeAt30And60And240EventsASecond) {
    // 300 points to the left in half a second, a rest of a fifth, 60 points back to the
    // right in a sixth of a second, lifted while moving.
    const FingerPath path{[](double t) {
                              if (t <= 0.5) return float(700 - 600 * t);
                              if (t <= 0.7) return 400.0f;
                              return float(400 + 360 * (t - 0.7));
                          },
                          0.7 + 1.0 / 6};
    std::vector<std::vector<float>> runs;
    for (int rate : {30, 60, 240}) {
        round.build(2, 3);
        runs.push_back(playPath(path, rate));
    }
    const std::vector<float>& at60 = runs[1];
    ASSERT_GT(at60.size(), 60u);
    // Step 30 is the end of the first leg: exactly as far as the finger went.
    EXPECT_EQ(at60[29], -300);
    // The resting finger holds the picture still.
    for (int step = 31; step <= 42; ++step) EXPECT_EQ(at60[step - 1], -300) << step;
    // At 60 a second the finger is seen every step; at 30 every other step, so there the
    // picture is where it is at 60 on the steps that have an event.
    for (size_t i = 1; i < at60.size(); i += 2) {
        EXPECT_EQ(runs[0][std::min(i, runs[0].size() - 1)], at60[i]) << "30/s, step " << i + 1;
        EXPECT_EQ(runs[2][std::min(i, runs[2].size() - 1)], at60[i]) << "240/s, step " << i + 1;
    }
    // Lifted at 6 points a frame, all three come to rest in the same place, past where
    // the finger left the picture: it glided on.
    EXPECT_EQ(runs[0].back(), at60.back());
    EXPECT_EQ(runs[2].back(), at60.back());
    EXPECT_GT(at60.back(), -240);
}

TEST_F(PictureInput, TheFingerLeavesTheTapsReachBeforeThePictureFollowsThenCatchesUp) {
    picture->setPositionX(-500);
    down(400);
    move(391);  // within the tap's reach: no drag yet
    EXPECT_EQ(x(), -500);
    move(390);  // ten points: the picture catches up with the finger
    EXPECT_EQ(x(), -510);
    move(395.4f);  // then follows it, the fraction kept for later
    EXPECT_EQ(x(), -505);
    move(396);
    EXPECT_EQ(x(), -504);
    game.step(10);  // the finger rests: the picture holds
    EXPECT_EQ(x(), -504);
    up(396);
    game.step(40);
    EXPECT_EQ(x(), -504);  // lifted at rest: no glide
    EXPECT_EQ(round.eventsStarting("scroll "), std::vector<std::string>{"scroll -504"});
}

TEST_F(PictureInput, SlowMovesAddUpToTheFingersWholeMove) {
    // Forty moves of half a point: 20 points in all, and the picture goes as far.
    picture->setPositionX(-200);
    down(400);
    for (int i = 1; i <= 40; ++i) move(400 - 0.5f * i);
    EXPECT_EQ(x(), -220);
    game.step(6);
    up(380);
    EXPECT_EQ(framesUntilRest(), 0);
    EXPECT_EQ(x(), -220);
}

TEST_F(PictureInput, AGlideSlowsFrameByFrameAndStopsWithinHalfASecond) {
    picture->setPositionX(-1000);
    down(600);
    for (int i = 1; i <= 5; ++i) move(600 - 20.0f * i);  // 20 points a frame
    stage().queueTouchMove({480, 240});                  // lifted in the last move's frame
    up(480);
    EXPECT_EQ(x(), -1120);
    EXPECT_TRUE(round.eventsStarting("scroll ").empty());  // not at rest yet
    std::vector<float> steps;
    for (int frame = 0; frame < 40; ++frame) {
        const float before = x();
        game.step();
        steps.push_back(before - x());
    }
    EXPECT_NEAR(steps[0], 20, 1);  // on at the finger's speed
    int moving = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] == 0) continue;
        moving = int(i) + 1;
        if (i > 0) {
            EXPECT_LE(steps[i], steps[i - 1] + 1) << i;  // whole points: give or take one
        }
    }
    EXPECT_LE(moving, PictureDrag::kGlideFrames);
    EXPECT_GT(moving, 10);
    EXPECT_FALSE(picture->isGliding());
    EXPECT_EQ(round.eventsStarting("scroll "),
              std::vector<std::string>{"scroll " + std::to_string(int(x()))});
}

TEST_F(PictureInput, AFingerAtRestFor50msWhenItLiftsDoesNotGlide) {
    // 20 points a frame for six frames, then still for `rest` frames and lifted.
    for (int rest : {0, 1, 2, 3}) {
        picture->setPositionX(-1000);
        game.step();
        down(600);
        for (int i = 1; i <= 6; ++i) move(600 - 20.0f * i);
        game.step(rest);
        up(480);
        EXPECT_EQ(picture->isGliding(), rest < 2) << rest;  // the lift's frame is the third
        game.step(40);
    }
}

TEST_F(PictureInput, ATouchStopsAGlideAndIsNoTap) {
    // Item 902 is under the finger when the glide is stopped: the touch taps nothing.
    picture->setPositionX(-400);
    down(400);
    for (int i = 1; i <= 6; ++i) move(400 + 15.0f * i);  // rightwards: item 902 comes into view
    up(490);
    game.step(3);
    ASSERT_TRUE(picture->isGliding());
    const float stoppedAt = x();
    round.clearEvents();
    const stage::Vec2 p = round.onScreen(902);
    game.tap(p.x, p.y);
    EXPECT_EQ(x(), stoppedAt);
    EXPECT_FALSE(picture->isGliding());
    EXPECT_TRUE(round.eventsStarting("wrong ").empty());
    // The glide's rest, then the stopping touch's own end.
    const std::string rest = "scroll " + std::to_string(int(stoppedAt));
    EXPECT_EQ(round.eventsStarting("scroll "), (std::vector<std::string>{rest, rest}));
    // The next touch there is a tap again.
    game.tap(p.x, p.y);
    EXPECT_EQ(round.eventsStarting("wrong ").size(), 1u);
}

TEST_F(PictureInput, AGlideGivesWayToWhatPlacesThePictureElsewhere) {
    // The magnifier brings its item to the middle while the picture glides: it stays there.
    picture->setPositionX(-600);
    flickLeftAndGlide();
    round.clearEvents();
    picture->setPositionX(-300);
    game.step();
    EXPECT_FALSE(picture->isGliding());
    game.step(30);
    EXPECT_EQ(x(), -300);
    EXPECT_EQ(round.eventsStarting("scroll "), std::vector<std::string>{"scroll -300"});
}

TEST_F(PictureInput, ThePictureStopsAtBothEndsAndAGlideThere) {
    EXPECT_EQ(GalleryLayer::leftEnd(), 800 - GalleryLayer::kWidth);
    down(400);
    move(460);  // to the right at the left end
    game.step(3);
    EXPECT_EQ(x(), 0);
    up(460);
    down(700);
    for (int i = 1; i <= 70; ++i) move(700 - 25.0f * i);  // far past the right end
    EXPECT_EQ(x(), GalleryLayer::leftEnd());
    up(-1050);
    EXPECT_EQ(framesUntilRest(), 0);
    EXPECT_EQ(x(), GalleryLayer::leftEnd());
    EXPECT_EQ(round.eventsStarting("scroll ").back(), "scroll -1520");
    // The finger's excess past the end is not owed: back by 30, the picture goes 30.
    down(300);
    move(290);
    move(270);
    EXPECT_EQ(x(), GalleryLayer::leftEnd());  // leftwards, still at the end
    move(300);
    EXPECT_EQ(x(), GalleryLayer::leftEnd() + 30);
    up(300);
}

TEST_F(PictureInput, ATouchEndingLessThanTenPointsFromItsStartIsATap) {
    // Item 902 alone under its centre; no target, so a tap on it is a wrong tap. The
    // vertical movement does not count; a touch that moved the picture is a drag.
    const stage::Vec2 c = round.onScreen(902);
    struct Case {
        stage::Vec2 start;
        stage::Vec2 via;
        bool tap;
    };
    const Case cases[] = {
        {{c.x - 9, c.y}, {c.x - 9, c.y}, true},    {{c.x + 9.5f, c.y}, {c.x + 5, c.y}, true},
        {{c.x, c.y - 40}, {c.x, c.y + 20}, true},  {{c.x - 10, c.y}, {c.x - 10, c.y}, false},
        {{c.x + 10, c.y}, {c.x + 10, c.y}, false}, {{c.x, c.y}, {c.x - 30, c.y}, false}};
    for (const Case& t : cases) {
        picture->setPositionX(0);
        game.step();
        const stage::Vec2 at = round.onScreen(902);
        round.clearEvents();
        stage().queueTouchDown(t.start);
        game.step();
        stage().queueTouchMove(t.via);
        game.step();
        stage().queueTouchMove(at);
        stage().queueTouchUp(at);
        game.step();
        EXPECT_EQ(round.eventsStarting("wrong ").size(), t.tap ? 1u : 0u)
            << t.start.x - c.x << " via " << t.via.x - c.x;
        game.step(40);  // the error mark goes, any glide ends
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

    // A glide stops when the round freezes, and does not go on when it runs again.
    picture->setPositionX(-600);
    flickLeftAndGlide();
    game_state = 2;
    game.step();
    const float frozenAt = x();
    game_state = 1;
    game.step(40);
    EXPECT_EQ(x(), frozenAt);

    // A finger that moves while the round is frozen moves nothing once it runs again.
    down(400);
    move(380);
    game_state = 2;
    move(300);
    game_state = 1;
    game.step();
    EXPECT_EQ(x(), frozenAt - 20);
    move(290);
    EXPECT_EQ(x(), frozenAt - 30);
    game.step(6);
    up(290);

    // A find starts the collect animation: until its end the picture ignores touches,
    // and a finger put down meanwhile does not drag when it moves afterwards.
    picture->setPositionX(0);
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
    move(380);
    EXPECT_TRUE(picture->isDragging());
    EXPECT_EQ(x(), -20);
    game.step(6);
    up(380);
    EXPECT_TRUE(picture->isDragging());  // stays set after the touch ends
}

TEST_F(PictureInput, NoDraggingInTheTutorial) {
    xinshou = true;
    xinId = 2;  // past the taps the tutorial answers in the picture
    down(400);
    for (int i = 1; i <= 6; ++i) move(400 - 20.0f * i);
    up(280);
    game.step(40);
    EXPECT_EQ(x(), 0);
    xinshou = false;
    game.step();
    EXPECT_EQ(x(), 0);  // nothing owed from the tutorial's touch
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
    // The finger goes 15 points and comes back: the picture went with it and came back.
    // Lifted where it was put down, the touch was still a drag, not a tap on item 903.
    picture->setPositionX(-100);
    game.step();
    const stage::Vec2 p = round.visibleOnScreen(903);
    stage().queueTouchDown({p.x, p.y});
    game.step();
    stage().queueTouchMove({p.x - 15, p.y});
    game.step(3);
    EXPECT_EQ(x(), -115);
    stage().queueTouchMove({p.x, p.y});
    stage().queueTouchUp({p.x, p.y});
    game.step();
    EXPECT_EQ(x(), -100);
    EXPECT_TRUE(round.eventsStarting("wrong ").empty());
    game.step(40);
    EXPECT_EQ(round.eventsStarting("scroll ").size(), 1u);
    // A touch that leaves the picture where it was is a tap again.
    const stage::Vec2 q = round.visibleOnScreen(903);
    game.tap(q.x, q.y);
    EXPECT_EQ(round.eventsStarting("wrong ").size(), 1u);
}

}  // namespace
