// The HUD's frame: completed targets, the reward, victory with its stars and progress,
// time-over, the last ten seconds, the clock and its time bar, the tutorial's pause.
#include <gtest/gtest.h>

#include <algorithm>

#include "hud_round.h"
#include "round/GameTiShi.h"
#include "round/GameUI.h"
#include "save/common.h"
#include "screens/GameOver.h"
#include "stage/stage.h"
#include "state/GameState.h"

namespace {

// Starts a round with its HUD and checks what single frames do to the clock, targets, stars and
// saved progress. The round's state lives in globals: a test calls build, writes the clock or a
// slot's remaining count directly, then steps the harness. The HUD reacts to the write on the next
// frame, and the test reads the globals back along with the scene's layers, the sounds and the
// logged events. Clock and counters are written after build, which gives the round its own
// starting values.
class RoundClock : public ::testing::Test {
  protected:
    // The parameter round hides the member of the same name, hence this->round. Both tutorial
    // globals are written on each call, so a value left by an earlier round cannot stop this one's
    // clock.
    void build(int chapter, int round, bool tutorial = false) {
        xinshou = tutorial;
        xinId = 0;
        HudRound::Picture picture;
        for (int k = 0; k < 20; ++k) picture.typeNum[k] = 6;
        this->round.build(chapter, round, picture);
        // One frame is played before sounds and events are cleared, so a test counts only what it
        // causes itself. A round of 3600 frames therefore stands at 3599 when build returns.
        game.step();
        game.clearSounds();
        this->round.clearEvents();
    }
    template <class T>
    int layers() {
        int n = 0;
        for (stage::Node* child : game.scene()->getChildren())
            n += dynamic_cast<T*>(child) != nullptr;
        return n;
    }
    int ticks() {
        const auto s = game.sounds();
        return int(std::count(s.begin(), s.end(), "sound daojishi.ogg"));
    }
    // The upper glow half.
    stage::Node* glow() {
        // The picture is recognised by its place and z order alone, so moving it in the HUD means
        // changing this search too.
        for (stage::Node* child : round.hud()->getChildren()) {
            if (child->getPosition() == stage::Vec2(0, 480) && child->getZOrder() == 2)
                return child;
        }
        return nullptr;
    }
    // Zeroes the slot's remaining count, as if its last object had been found. Nothing follows
    // until the next step, when the HUD sees the zero.
    void complete(int slot) { common::m_vfind[slot][1] = 0; }
    GameHarness game;
    HudRound round{game};
};

}  // namespace

// XSFindNum counts the targets handed out, m_iFindNum those completed. A slot is refilled only
// while fewer than four are out.
TEST_F(RoundClock, FourTargetsInThreeSlotsOneNewTargetThenEmptySlotsThenVictory) {
    build(3, 1);  // three slots, four targets
    ASSERT_EQ(XSFindNum, 3);
    GameUI* hud = round.hud();
    const int notices = layers<GameTiShi>();

    // Read again before each completion: the step adds 120 frames of reward and takes one for
    // itself, a net gain of 119.
    int clock = common::m_iGameTime;
    complete(1);
    game.step();
    EXPECT_EQ(m_iFindNum, 1);
    EXPECT_GT(common::m_vfind[1][1], 0);
    EXPECT_EQ(XSFindNum, 4);
    EXPECT_EQ(m_iTiShiNum[1], 1);
    EXPECT_EQ(layers<GameTiShi>(), notices + 1);
    EXPECT_EQ(common::m_iGameTime, clock + 120 - 1);  // rewarded with the announcement
    EXPECT_EQ(round.eventsStarting("target ").size(), 1u);
    EXPECT_NE(hud->getChildByTag(GameUI::kTargetCountTagBase + 1), nullptr);

    // All four targets are out by now, so these slots go to -1, while slot 1 still holds the
    // fourth target.
    for (int slot : {0, 2}) {
        clock = common::m_iGameTime;
        complete(slot);
        game.step();
        EXPECT_EQ(common::m_vfind[slot][1], -1) << slot;
        EXPECT_EQ(hud->getChildByTag(GameUI::kTargetCountTagBase + slot), nullptr);
        EXPECT_EQ(common::m_iGameTime, clock + 120 - 1);  // rewarded at once
        EXPECT_EQ(layers<GameTiShi>(), notices + 1);      // and not announced
    }
    EXPECT_EQ(m_iFindNum, 3);
    EXPECT_EQ(GameHarness::labelTexts(hud).size(), 1u);
    EXPECT_EQ(game_state, 1);

    complete(1);
    game.step();
    EXPECT_EQ(m_iFindNum, 4);
    EXPECT_EQ(game_state, 3);
    EXPECT_EQ(layers<GameOver>(), 1);
    EXPECT_EQ(gameOverStarNum, 3);
    EXPECT_EQ(round.eventsStarting("end "), std::vector<std::string>{"end win 3"});
}

// Three of four targets are out, so two completed slots compete for one replacement. Slot 0 is
// handled first and gets it. Both rewards land in the same frame: 2 x 120 - 1 = 239 frames gained.
TEST_F(RoundClock, TwoCompletionsInOneFrameAreHandledInSlotOrder) {
    build(3, 1);
    const int clock = common::m_iGameTime;
    complete(0);
    complete(1);
    game.step();
    EXPECT_EQ(m_iFindNum, 2);
    EXPECT_GT(common::m_vfind[0][1], 0);   // the fourth target
    EXPECT_EQ(common::m_vfind[1][1], -1);  // nothing left to show
    EXPECT_EQ(common::m_iGameTime, clock + 240 - 1);
}

TEST_F(RoundClock, TheRoundEndsOnceWhenBothLastTargetsCompleteTogether) {
    build(1, 9);  // two slots, two targets
    complete(0);
    complete(1);
    game.step(5);
    EXPECT_EQ(m_iFindNum, 2);
    EXPECT_EQ(layers<GameOver>(), 1);
    EXPECT_EQ(round.eventsStarting("end ").size(), 1u);
}

// More than 1800 frames left earns three stars, more than 900 two, and anything less one, even
// below zero.
TEST_F(RoundClock, StarsByTheFramesLeftAfterTheLastReward) {
    const struct {
        int left, stars;
    } cases[] = {{1801, 3}, {1800, 2}, {901, 2}, {900, 1}, {1, 1}, {0, 1}, {-300, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        RoundMax[0] = 2;
        const bool better = c.left == 900;  // a better result stored before
        roundstar[1] = better ? 2 : 0;
        build(1, 2);
        // Leaves the round one completion short of its quota of two with no target left to hand
        // out, so the next completion wins.
        m_iFindNum = 1;
        XSFindNum = 2;
        // The last reward is paid before the stars are decided, so the clock starts 120 lower:
        // 1681 becomes 1801 and earns three stars.
        common::m_iGameTime = c.left - 120;
        const int saves = round.saves();
        complete(0);
        game.step();
        EXPECT_EQ(gameOverStarNum, c.stars);
        EXPECT_EQ(game_state, 3);
        EXPECT_EQ(layers<GameOver>(), 1);
        EXPECT_EQ(RoundMax[0], 3);
        EXPECT_EQ(roundstar[1], better ? 2 : c.stars);  // never fewer
        EXPECT_GT(round.saves(), saves);
        // The quota met is a win even with the clock run out: the log, the result and the
        // save all say so.
        EXPECT_EQ(round.eventsStarting("end "),
                  std::vector<std::string>{"end win " + std::to_string(c.stars)});
        EXPECT_EQ(round.eventsStarting("screen result "),
                  std::vector<std::string>{"screen result win " + std::to_string(c.stars)});
    }
}

// RoundMax moves to 16, one past the last round. RoundIDMax rises from 1 to 2, but a save already
// at 3 keeps its value.
TEST_F(RoundClock, WinningTheFifteenthRoundOpensTheNextChapterOnce) {
    for (int open : {1, 3}) {
        RoundIDMax = open;
        build(1, 15);
        m_iFindNum = 1;
        XSFindNum = 2;
        complete(0);
        game.step();
        EXPECT_EQ(RoundMax[0], 16);
        EXPECT_EQ(RoundIDMax, open == 1 ? 2 : 3);
    }
}

// The HUD shows whole seconds taken before the frame is subtracted: 60 shows 1, 59 shows 0. The
// frame that brings the clock to 0 still leaves the round running; the next one, starting at 0,
// ends it.
TEST_F(RoundClock, AChapterRoundOutOfTimeIsLostTheFrameAfterTheClockShowsZero) {
    RoundMax[1] = 4;
    build(2, 4);
    common::m_iGameTime = 60;
    game.step();
    EXPECT_EQ(round.number(GameUI::kClockTag), "1");
    game.step();
    EXPECT_EQ(round.number(GameUI::kClockTag), "0");
    EXPECT_EQ(common::m_iGameTime, 58);
    game.step(58);
    EXPECT_EQ(common::m_iGameTime, 0);
    EXPECT_EQ(game_state, 1);
    m_lgold = 1234;
    game.step();
    EXPECT_EQ(game_state, 3);
    EXPECT_EQ(gameOverStarNum, 0);
    EXPECT_EQ(layers<GameOver>(), 1);
    EXPECT_EQ(RoundMax[1], 4);
    EXPECT_EQ(roundstar[18], 0);
    EXPECT_FALSE(glow()->isVisible());
    EXPECT_EQ(round.number(GameUI::kGoldTag), "1234");  // the frame ran to its end
    EXPECT_EQ(round.eventsStarting("end "), std::vector<std::string>{"end lose 0"});
    game.step(30);
    EXPECT_EQ(layers<GameOver>(), 1);
}

// Here m_iFindNum holds the coins tapped: 20 earn two stars, 40 earn three. Running out of time
// passes a gold round, even with no coins.
TEST_F(RoundClock, AGoldRoundIsPassedWithStarsByTheCoinsTapped) {
    const struct { int coins, stars; } cases[] = {{0, 1}, {19, 1}, {20, 2}, {39, 2}, {40, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        RoundMax[0] = 4;
        build(1, 4);
        m_iFindNum = c.coins;
        const int saves = round.saves();
        common::m_iGameTime = 0;
        game.step();
        EXPECT_EQ(gameOverStarNum, c.stars);
        EXPECT_EQ(RoundMax[0], 5);
        EXPECT_EQ(roundstar[3], std::max(c.stars, roundstar[3]));
        EXPECT_GT(round.saves(), saves);
        EXPECT_EQ(round.eventsStarting("end "),
                  std::vector<std::string>{"end win " + std::to_string(c.stars)});
    }
}

// Chapter 0 is the challenge. Slots 0, 1, 2, 0, 1 are completed in turn and each is refilled while
// both counters stand still. The timed end is a win but opens no chapter round.
TEST_F(RoundClock, TheChallengeEndsOnTimeWithOneStarAndNeverRunsOutOfTargets) {
    RoundMax[0] = 2;
    build(0, 1);
    for (int i = 0; i < 5; ++i) {
        complete(i % 3);
        game.step();
        EXPECT_GT(common::m_vfind[i % 3][1], 0);
    }
    EXPECT_EQ(m_iFindNum, 0);  // the picture counts the challenge's finds
    EXPECT_EQ(XSFindNum, 3);
    common::m_iGameTime = 0;
    game.step();
    EXPECT_EQ(gameOverStarNum, 1);
    EXPECT_EQ(RoundMax[0], 2);
    EXPECT_EQ(round.eventsStarting("end "), std::vector<std::string>{"end win 1"});
}

TEST_F(RoundClock, LastTenSecondsTickEverySixtyOneFramesAndTheGlowBlinks) {
    build(2, 4);
    common::m_iGameTime = 601;
    game.step(2);  // 601 and 600: not yet
    EXPECT_EQ(ticks(), 0);
    std::vector<int> tickFrames, glowFrames;
    // Frame 1 begins at 599, the first value below the limit, and ticks at once.
    for (int frame = 1; frame <= 200; ++frame) {
        const int before = ticks();
        game.step();
        if (ticks() > before) tickFrames.push_back(frame);
        if (glow()->isVisible()) glowFrames.push_back(frame);
    }
    EXPECT_EQ(tickFrames, (std::vector<int>{1, 62, 123, 184}));
    // Shown from the 21st warning frame, then toggled every 16 frames.
    std::vector<int> want;
    // Frames 21 to 36 are lit, 37 to 52 dark, 53 to 68 lit again: the even stretches of 16 are the
    // lit ones.
    for (int frame = 1; frame <= 200; ++frame) {
        if (frame >= 21 && (frame - 21) / 16 % 2 == 0) want.push_back(frame);
    }
    EXPECT_EQ(glowFrames, want);

    // Time won back above ten seconds: glow off, tick silent, then a tick at once.
    common::m_iGameTime = 700;
    // One frame above the limit restarts the warning count. The last tick was on frame 184, so
    // without a restart the next would wait until frame 245.
    game.step();
    EXPECT_FALSE(glow()->isVisible());
    common::m_iGameTime = 599;
    const int before = ticks();
    game.step();
    EXPECT_EQ(ticks(), before + 1);
}

TEST_F(RoundClock, TheTimeBarSlidesLeftByTheTimeSpent) {
    build(2, 4);
    // The third picture at z 0, after the top and bottom bars.
    auto* bar = dynamic_cast<stage::Sprite*>(round.hud()->getChildren().at(2));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->getZOrder(), 0);
    const float w = bar->getContentSize().width;
    const float y = bar->getPositionY();
    // The frame takes the clock to 1800 before the bar is placed. Half of 3600 is spent, so the
    // bar stands half its width left of 400.
    common::m_iGameTime = 1801;
    game.step();
    EXPECT_FLOAT_EQ(bar->getPositionX(), 400 + w * (1800 - 3600.0f) / 3600);
    EXPECT_EQ(bar->getPositionY(), y);
    common::m_iGameTime = 9000;  // above the full bar
    game.step();
    EXPECT_EQ(bar->getPositionX(), 400);
}

TEST_F(RoundClock, CompletionRewardFollowsTheSkillsAndRaisesTheBarOnlyWhenNeeded) {
    jn_level[3] = 2;  // 4 s per target
    jn_level[9] = 3;  // 3 gold per target
    const struct {
        int clock;
        float max;
    } cases[] = {{3000 + 1, 3600}, {3500 + 1, 3840}};
    // From 3001 the clock reaches 3240 and still fits under 3600. From 3501 it reaches 3740, so
    // the maximum grows by the whole reward of 240 to 3840, not just to the clock's value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        build(3, 1);
        common::m_iGameTime = c.clock;
        const int gold = m_lgold;
        complete(2);
        game.step();
        EXPECT_EQ(common::m_iGameTime, c.clock + 240 - 1);
        EXPECT_EQ(gameTimeMax, c.max);
        EXPECT_EQ(m_lgold, gold + 3);
        EXPECT_EQ(round.number(GameUI::kGoldTag), std::to_string(gold + 3));
    }
}

// A completed target is still counted and replaced, but its time reward is withheld as well.
TEST_F(RoundClock, TheTutorialStopsTheClockButNotTheTargets) {
    build(1, 1, true);
    const int clock = common::m_iGameTime;
    game.step(100);
    EXPECT_EQ(common::m_iGameTime, clock);
    EXPECT_EQ(round.number(GameUI::kClockTag), "60");
    complete(0);
    game.step();
    EXPECT_EQ(m_iFindNum, 1);
    EXPECT_GT(common::m_vfind[0][1], 0);
    EXPECT_EQ(common::m_iGameTime, clock);

    // At step 2 the magnifier pulses: 1.2 on the 12th frame, 1.0 on the 24th.
    xinId = 2;
    stage::MenuItem* magnifier = round.propButton(2);
    game.step(11);
    EXPECT_FLOAT_EQ(magnifier->getScale(), 1.0f);
    game.step();
    EXPECT_FLOAT_EQ(magnifier->getScale(), 1.2f);
    game.step(11);
    EXPECT_FLOAT_EQ(magnifier->getScale(), 1.2f);
    game.step();
    EXPECT_FLOAT_EQ(magnifier->getScale(), 1.0f);
}

// The logged value is the clock before that frame's subtraction: frame 60 begins at 3600 - 59 =
// 3541, frame 120 at 3481.
TEST_F(RoundClock, TheClockIsReportedEverySixtyRunningFrames) {
    build(2, 4);  // its first frame ran
    game.step(119);
    EXPECT_EQ(round.eventsStarting("clock "),
              (std::vector<std::string>{"clock 3541", "clock 3481"}));
    game_state = 2;  // a pop-over stops the count
    game.step(60);
    EXPECT_EQ(round.eventsStarting("clock ").size(), 2u);
}
