// The chapter select: five cards, padlocks, swipes that slide the row by one card, taps on the
// centred card, and the way back to the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_harness.h"
#include "screens/GameMenuLayer.h"
#include "screens/GameRound.h"
#include "screens/GameXuanGuan.h"
#include "screens/Gamedl.h"
#include "stage/menu.h"
#include "stage/stage.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "state/System.h"
#include "widgets/LockedNotice.h"

namespace {

constexpr float kCentreY = 240;

// A second launch on the same day (no reward screen), then the start button.
class ChapterSelect : public ::testing::Test {
  protected:
    void SetUp() override {
        m_listener =
            GameEvents::addListener([this](const std::string& line) { events.push_back(line); });
        game.step(2);
        game.relaunch();
        game.step(2);
        ASSERT_EQ(game.node({Gamedl::kTag}), nullptr);
    }
    void TearDown() override { GameEvents::removeListener(m_listener); }

    GameXuanGuan* open() {
        game.tap(396.5f, 112);  // start
        game.clearSounds();
        return screen();
    }
    GameXuanGuan* screen() { return game.find<GameXuanGuan>({GameXuanGuan::kTag}); }
    int clicks() {
        const auto s = game.sounds();
        return int(std::count(s.begin(), s.end(), "sound click.ogg"));
    }
    // A swipe of `dx` points across the centre, released at the end of the move.
    void swipe(float dx) { game.drag(400, kCentreY, 400 + dx, kCentreY, 5); }
    void slideTo(int card) {
        while (RoundId != card) {
            swipe(RoundId < card ? -200 : 200);
            game.step(20);
        }
    }

    GameHarness game;
    std::vector<std::string> events;

  private:
    int m_listener = 0;
};

}  // namespace

TEST_F(ChapterSelect, FreshGameCentresChapterOneWithPadlocksOnTheLockedCards) {
    GameXuanGuan* chapters = open();
    ASSERT_NE(chapters, nullptr);
    EXPECT_EQ(game.node({GameMenuLayer::kTag}), nullptr);
    EXPECT_EQ(RoundId, 1);
    EXPECT_NE(std::find(events.begin(), events.end(), "screen chapters"), events.end());
    for (int i = 0; i < GameXuanGuan::kCardCount; ++i) {
        stage::Node* card = chapters->card(i);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getPosition(), stage::Vec2(400.0f * i, kCentreY)) << i;
        EXPECT_FLOAT_EQ(card->getScale(), i == 1 ? 1.0f : 0.75f) << i;
        EXPECT_EQ(card->getChildByTag(GameXuanGuan::kPadlockTag) != nullptr, i > 1) << i;
    }
}

TEST_F(ChapterSelect, PadlocksFollowTheHighestOpenChapter) {
    for (int highest : {2, 4}) {
        RoundIDMax = highest;
        GameXuanGuan* chapters = GameXuanGuan::create();
        ASSERT_TRUE(chapters);
        for (int i = 0; i < GameXuanGuan::kCardCount; ++i) {
            EXPECT_EQ(chapters->card(i)->getChildByTag(GameXuanGuan::kPadlockTag) != nullptr,
                      i > highest)
                << "highest " << highest << ", card " << i;
        }
    }
}

TEST_F(ChapterSelect, ADragOfFiftyPointsIsATapAndFiftyOneASwipe) {
    open();
    swipe(50);  // released on the centred card: enters chapter 1
    EXPECT_EQ(screen(), nullptr);
    EXPECT_NE(game.find<GameRound>({GameRound::kTag}), nullptr);
    EXPECT_EQ(RoundId, 1);
    EXPECT_EQ(roundxiao, 1);
    EXPECT_EQ(clicks(), 1);

    game.find<GameRound>({GameRound::kTag})->CloseCallback(nullptr);
    game.step();
    ASSERT_NE(screen(), nullptr);
    swipe(-50);
    EXPECT_NE(game.find<GameRound>({GameRound::kTag}), nullptr) << "a tap";

    game.find<GameRound>({GameRound::kTag})->CloseCallback(nullptr);
    game.step();
    for (float dx : {51.0f, -51.0f}) {
        swipe(dx);
        ASSERT_NE(screen(), nullptr) << dx;
        EXPECT_TRUE(screen()->isSliding()) << dx;
        game.step(20);
    }
    EXPECT_EQ(RoundId, 1);  // over to card 0 and back
}

// A swipe that runs off the left edge of the screen last reports x = 0.
TEST_F(ChapterSelect, ASwipeEndingAtTheLeftEdgeStillSlides) {
    GameXuanGuan* chapters = open();
    game.drag(500, kCentreY, 0, kCentreY, 5);
    EXPECT_TRUE(chapters->isSliding());
    game.step(20);
    EXPECT_EQ(RoundId, 2);
}

TEST_F(ChapterSelect, ASlideTakesTwentyFramesAndSwapsTheScales) {
    struct Case {
        float dx;
        int to;  // the card centred after the slide
    };
    for (const Case c : {Case{-200, 2}, Case{200, 0}}) {
        const std::string where = "to card " + std::to_string(c.to);
        GameXuanGuan* chapters = open();
        ASSERT_NE(chapters, nullptr) << where;
        const float direction = float(c.to - 1);  // the row moves the other way
        swipe(c.dx);  // the first slide frame runs in the step of the release
        for (int frame = 2; frame <= 19; ++frame) {
            game.step();
            ASSERT_TRUE(chapters->isSliding()) << where << ", frame " << frame;
            ASSERT_EQ(RoundId, 1) << where << ", frame " << frame;
        }
        EXPECT_FLOAT_EQ(chapters->card(1)->getPositionX(), 400 - direction * 19 * 20) << where;
        EXPECT_FLOAT_EQ(chapters->card(1)->getScale(), 1 - 19 * 0.0125f) << where;
        EXPECT_FLOAT_EQ(chapters->card(c.to)->getScale(), 0.75f + 19 * 0.0125f) << where;
        game.step();  // frame 20
        EXPECT_FALSE(chapters->isSliding()) << where;
        EXPECT_EQ(RoundId, c.to) << where;
        for (int i = 0; i < GameXuanGuan::kCardCount; ++i) {
            const stage::Node* card = chapters->card(i);
            EXPECT_FLOAT_EQ(card->getPositionX(), 400.0f * (i - c.to + 1)) << where << ", " << i;
            EXPECT_FLOAT_EQ(card->getScaleX(), i == c.to ? 1.0f : 0.75f) << where << ", " << i;
            EXPECT_FLOAT_EQ(card->getScaleY(), i == c.to ? 1.0f : 0.75f) << where << ", " << i;
        }
        game.step(5);
        EXPECT_FLOAT_EQ(chapters->card(c.to)->getPositionX(), 400) << where << ": the row stays";
        chapters->CloseCallback(nullptr);
        game.step();
    }
}

TEST_F(ChapterSelect, TouchesDuringASlideAreIgnored) {
    GameXuanGuan* chapters = open();
    swipe(200);  // toward card 0
    game.step(3);
    game.tap(400, kCentreY);
    swipe(-200);
    swipe(200);
    game.step(20);
    EXPECT_FALSE(chapters->isSliding());
    EXPECT_EQ(RoundId, 0);
    EXPECT_FLOAT_EQ(chapters->card(0)->getPositionX(), 400);
    EXPECT_EQ(screen(), chapters);
    EXPECT_EQ(clicks(), 0);
}

// A quick second swipe, begun while the row still slides and released after it stopped on card
// 0, lands on the new centred card: it is no tap, nor is a touch held down across the slide's end.
TEST_F(ChapterSelect, ATouchBegunDuringASlideStaysIgnoredWhenItEnds) {
    GameXuanGuan* chapters = open();
    swipe(200);  // toward card 0
    game.drag(450, kCentreY, 350, kCentreY, 25);
    game.step();
    EXPECT_FALSE(chapters->isSliding());
    EXPECT_EQ(RoundId, 0);
    ASSERT_EQ(game.scene()->getName(), "menu") << "the challenge mode started";
    EXPECT_EQ(screen(), chapters);
    EXPECT_EQ(clicks(), 0);

    RoundIDMax = 2;
    swipe(-200);  // back to chapter 1, which is open
    stage::Stage::instance().queueTouchDown({400, kCentreY});
    game.step(30);
    stage::Stage::instance().queueTouchUp({400, kCentreY});
    game.step();
    EXPECT_EQ(RoundId, 1);
    EXPECT_EQ(screen(), chapters);
    EXPECT_EQ(game.node({GameRound::kTag}), nullptr);
    EXPECT_EQ(clicks(), 0);

    game.tap(400, kCentreY);  // a touch of its own still enters
    EXPECT_NE(game.node({GameRound::kTag}), nullptr);
}

TEST_F(ChapterSelect, NoSlideBeyondTheEndCards) {
    RoundIDMax = 4;
    GameXuanGuan* chapters = open();
    slideTo(0);
    swipe(200);
    EXPECT_FALSE(chapters->isSliding());
    slideTo(4);
    swipe(-200);
    EXPECT_FALSE(chapters->isSliding());
    EXPECT_FLOAT_EQ(chapters->card(4)->getPositionX(), 400);
}

// A padlocked card stays closed and says, with the click, what opens it.
TEST_F(ChapterSelect, LockedChaptersAndTheLastCardNeverOpenAndSayWhy) {
    struct Case {
        int highest, card;
        const char* notice;
    };
    const Case cases[] = {
        {1, 2, "通过幼儿园第15关后开启"},
        {1, 3, "通过小学第15关后开启"},
        {2, 3, "通过小学第15关后开启"},
        {3, 4, "更多章节，敬请期待"},
    };
    for (const Case& c : cases) {
        RoundIDMax = c.highest;
        GameXuanGuan* chapters = open();
        ASSERT_NE(chapters, nullptr);
        slideTo(c.card);
        game.clearSounds();
        events.clear();
        game.tap(400, kCentreY);
        EXPECT_EQ(screen(), chapters) << c.card;
        EXPECT_EQ(game.node({GameRound::kTag}), nullptr) << c.card;
        EXPECT_EQ(clicks(), 1) << c.card;
        EXPECT_EQ(LockedNotice::textOn(chapters), c.notice) << c.card;
        EXPECT_NE(std::find(events.begin(), events.end(), std::string("notice ") + c.notice),
                  events.end())
            << c.card;
        chapters->CloseCallback(nullptr);
        game.step();
    }
}

TEST_F(ChapterSelect, TheNoticeGoesAwayByItselfAndANewTapShowsItAgain) {
    GameXuanGuan* chapters = open();
    slideTo(2);
    game.tap(400, kCentreY);
    game.step(60);
    game.tap(400, kCentreY);  // while the first is still on show: one notice, not two
    int notices = 0;
    for (const stage::Node* child : chapters->getChildren())
        notices += child->getTag() == LockedNotice::kTag;
    EXPECT_EQ(notices, 1);
    game.step(2 * 60);
    EXPECT_EQ(chapters->getChildByTag(LockedNotice::kTag), nullptr);
    EXPECT_EQ(screen(), chapters);
}

TEST_F(ChapterSelect, TapsOutsideTheCentredCardDoNothing) {
    GameXuanGuan* chapters = open();
    // The card is 360 x 380 about (400, 240); its edges are outside.
    for (stage::Vec2 p : {stage::Vec2{219, kCentreY},
                          {581, kCentreY},
                          {400, 49},
                          {400, 431},
                          {220, kCentreY},
                          {580, kCentreY},
                          {400, 50},
                          {400, 430}}) {
        game.tap(p.x, p.y);
        EXPECT_EQ(screen(), chapters) << p.x << "," << p.y;
    }
    game.tap(221, 52);  // just inside the card's corner
    EXPECT_NE(game.node({GameRound::kTag}), nullptr);
}

TEST_F(ChapterSelect, TheOpenChapterTwoEntersItsRoundSelect) {
    RoundIDMax = 2;
    open();
    slideTo(2);
    game.tap(400, kCentreY);
    EXPECT_NE(game.find<GameRound>({GameRound::kTag}), nullptr);
    EXPECT_EQ(RoundId, 2);
    EXPECT_EQ(roundxiao, 1);
    EXPECT_NE(std::find(events.begin(), events.end(), "screen rounds 2"), events.end());
}

TEST_F(ChapterSelect, CardZeroStartsTheChallengeMode) {
    roundxiao = 7;
    open();
    slideTo(0);
    game.tap(400, kCentreY);
    EXPECT_EQ(clicks(), 1);
    game.step();
    EXPECT_EQ(game.scene()->getName(), "play");
    EXPECT_EQ(RoundId, 0);
}

TEST_F(ChapterSelect, CloseBuildsANewMainMenuWhoseDayChangeCheckRunsAgain) {
    GameXuanGuan* chapters = open();
    ASSERT_NE(chapters, nullptr);
    const int gold = m_lgold;
    System::advanceClockMicros(int64_t(24) * 3600 * 1000000);  // past midnight
    game.tap(30, 450);                                         // the back button
    EXPECT_EQ(screen(), nullptr);
    EXPECT_NE(game.find<GameMenuLayer>({GameMenuLayer::kTag}), nullptr);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(m_lgold, gold + 50);  // day 2 of the run
    EXPECT_TRUE(fristdl);           // its screen waits for the next menu scene
    EXPECT_EQ(game.node({Gamedl::kTag}), nullptr);
}
