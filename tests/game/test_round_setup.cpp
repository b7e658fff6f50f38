// The round setup of every chapter round and the challenge mode, and the play scene's
// three layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "game_harness.h"
#include "round/GalleryLayer.h"
#include "round/GamePlay.h"
#include "round/GameUI.h"
#include "save/common.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameEvents.h"
#include "state/GameState.h"

namespace {

// Checks the values a round starts with against a table of rules, then the scene built around
// them. The fixture's setUp writes the chapter and round into globals and creates the setup layer,
// which fills in the clock, quota and counters. A listener meanwhile collects the "round" lines it
// logs, so each test can compare the globals and the log. The last two tests go through the whole
// play scene, once when it is first started and once when it is rebuilt in place.
struct Rules {
    int slots, quota, most;  // most: the largest count a target may ask for (r = 1 aside)
};
// Zero slots is what marks a gold round in the table; the quota and largest count of such a row
// are not compared.
const Rules kGold = {0, 0, 0};

// The rules of the fifteen rounds of each chapter; a zero row is a gold round.
const Rules kChapters[3][15] = {
    {{1, 2, 2},
     {1, 2, 2},
     {1, 2, 2},
     kGold,
     {1, 2, 2},
     {1, 2, 2},
     {1, 2, 2},
     kGold,
     {2, 2, 3},
     {2, 2, 3},
     {2, 2, 3},
     {2, 2, 3},
     {2, 2, 3},
     kGold,
     {2, 2, 3}},
    {{2, 2, 3},
     {2, 3, 4},
     {3, 3, 4},
     {3, 3, 4},
     kGold,
     {3, 3, 4},
     {3, 3, 4},
     {3, 3, 4},
     kGold,
     {3, 3, 4},
     {3, 3, 4},
     {3, 4, 4},
     kGold,
     {3, 4, 4},
     {3, 4, 4}},
    {{3, 4, 5},
     {3, 4, 5},
     kGold,
     {3, 4, 5},
     {3, 4, 5},
     {3, 4, 5},
     {3, 4, 5},
     {3, 5, 5},
     {3, 5, 5},
     kGold,
     {3, 5, 5},
     {3, 5, 5},
     {3, 5, 5},
     {3, 5, 5},
     {3, 5, 5}},
};

class RoundSetup : public ::testing::Test {
  protected:
    void SetUp() override {
        // rfind with position 0 matches only at the start of the line, so other events are
        // ignored.
        listener = GameEvents::addListener([this](const std::string& line) {
            if (line.rfind("round ", 0) == 0) rounds.push_back(line);
        });
    }
    // The listener captures this, so it must be gone before the fixture is destroyed.
    void TearDown() override { GameEvents::removeListener(listener); }
    // Runs the setup of one round as the play scene's first layer does.
    void setUp(int chapter, int round) {
        // Both globals are the input of GamePlay::create and must be set before it. This helper is
        // distinct from SetUp, which the test framework calls itself before each test.
        RoundId = chapter;
        roundxiao = round;
        ASSERT_NE(GamePlay::create(), nullptr);
    }
    GameHarness game;
    int listener = -1;
    std::vector<std::string> rounds;
};

std::string roundLine(int c, int r, bool gold, int frames, int slots, int quota) {
    char line[96];
    std::snprintf(line, sizeof line, "round %d %d gold=%d frames=%d slots=%d quota=%d", c, r,
                  gold ? 1 : 0, frames, slots, quota);
    return line;
}

}  // namespace

TEST_F(RoundSetup, EveryChapterRoundWithBothClockSkillLevels) {
    for (int clockLevel : {0, 3}) {
        jn_level[10] = clockLevel;
        // Each level of skill 10 adds five seconds: level 3 gives 75 seconds, or 4500 frames.
        const int frames = (60 + 5 * clockLevel) * 60;
        for (int c = 1; c <= 3; ++c) {
            for (int r = 1; r <= 15; ++r) {
                SCOPED_TRACE("chapter " + std::to_string(c) + " round " + std::to_string(r) +
                             " clock skill " + std::to_string(clockLevel));
                rounds.clear();
                // Cleared so that the 1 expected below can only come from this setup.
                game_state = 0;
                setUp(c, r);
                const Rules& want = kChapters[c - 1][r - 1];
                const bool gold = want.slots == 0;
                EXPECT_EQ(game_tsgk, gold);
                // The index runs through all chapters from zero: chapter 2, round 5 is 15 + 4 =
                // 19.
                EXPECT_EQ(isGoldRoundIndex((c - 1) * 15 + r - 1), gold);
                EXPECT_EQ(game_state, 1);
                EXPECT_EQ(round_time, 60 + 5 * clockLevel);
                // A gold round lasts 900 frames at either skill level, although round_time still
                // follows the skill.
                EXPECT_EQ(common::m_iGameTime, gold ? 900 : frames);
                EXPECT_EQ(gameTimeMax, float(common::m_iGameTime));
                EXPECT_EQ(roundFindType, want.slots);
                EXPECT_EQ(roundFindNumMin, 1);
                if (!gold) {
                    EXPECT_EQ(roundFindNum, want.quota);
                    EXPECT_EQ(roundFindNumMax, want.most);
                }
                EXPECT_EQ(m_iFindNum, 0);
                EXPECT_EQ(XSFindNum, 0);
                EXPECT_EQ(gameOverStarNum, 0);
                ASSERT_EQ(rounds.size(), 1u);
                // The quota is taken from the global, not the table, because a gold row has no
                // quota to compare with.
                EXPECT_EQ(rounds[0],
                          roundLine(c, r, gold, common::m_iGameTime, roundFindType, roundFindNum));
            }
        }
    }
}

TEST_F(RoundSetup, CountersOfTheLastRoundStartAgainFromZero) {
    m_iFindNum = 4;
    XSFindNum = 5;
    gameOverStarNum = 3;
    game_tsgk = true;
    setUp(2, 2);
    EXPECT_EQ(m_iFindNum, 0);
    EXPECT_EQ(XSFindNum, 0);
    EXPECT_EQ(gameOverStarNum, 0);
    EXPECT_FALSE(game_tsgk);
}

TEST_F(RoundSetup, ChallengeClockFollowsSkillZeroAndKeepsTheLastQuota) {
    // The gain per level is not constant: level 1 adds 10 seconds to the 60, level 5 adds 90.
    const struct { int level, frames; } cases[] = {{0, 3600}, {1, 4200}, {5, 9000}};
    for (const auto& c : cases) {
        SCOPED_TRACE("skill 0 level " + std::to_string(c.level));
        jn_level[0] = c.level;
        jn_level[10] = 4;  // the chapter clock's skill does not count here
        // Leaves a quota of 5 behind. The challenge does not set its own, so the same 5 must
        // appear afterwards and in its log line.
        setUp(3, 9);
        ASSERT_EQ(roundFindNum, 5);
        rounds.clear();
        setUp(0, 1);
        EXPECT_EQ(wj_time * 60, c.frames);
        EXPECT_EQ(common::m_iGameTime, c.frames);
        EXPECT_EQ(gameTimeMax, float(c.frames));
        EXPECT_EQ(roundFindType, 3);
        EXPECT_EQ(roundFindNumMax, 5);
        EXPECT_EQ(roundFindNum, 5);
        EXPECT_FALSE(game_tsgk);
        ASSERT_EQ(rounds.size(), 1u);
        EXPECT_EQ(rounds[0], roundLine(0, 1, false, c.frames, 3, 5));
    }
}

TEST_F(RoundSetup, PlaySceneHoldsSetupPictureAndHudInThatOrder) {
    game.clearSounds();
    game.startRound(1, 2);
    stage::Scene* scene = game.scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getName(), GamePlay::kSceneName);
    ASSERT_EQ(scene->getChildrenCount(), 3u);
    const auto& layers = scene->getChildren();
    EXPECT_NE(dynamic_cast<GamePlay*>(layers[0]), nullptr);
    EXPECT_NE(dynamic_cast<GalleryLayer*>(layers[1]), nullptr);
    EXPECT_NE(dynamic_cast<GameUI*>(layers[2]), nullptr);
    // Each layer's tag equals its place in the scene, and later lookups by tag rely on that.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(layers[i]->getTag(), i);
    EXPECT_EQ(RoundId, 1);
    EXPECT_EQ(roundxiao, 2);
    EXPECT_EQ(game_state, 1);

    // The background picture of the setup layer.
    ASSERT_EQ(layers[0]->getChildrenCount(), 1u);
    auto* background = dynamic_cast<stage::Sprite*>(layers[0]->getChildren()[0]);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getPosition(), stage::Vec2(400, 240));
    EXPECT_EQ(background->getZOrder(), 1);
    EXPECT_EQ(background->getContentSize().width, 800);

    const auto sounds = game.sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "music music_game_bg_2.mp3"), sounds.end());
}

TEST_F(RoundSetup, PlayingAgainRebuildsTheThreeLayersInTheRunningScene) {
    game.startRound(2, 3);
    stage::Scene* scene = game.scene();
    // Holding a reference keeps the old HUD alive after its removal, so isRunning can be asked and
    // the new HUD cannot reuse its address.
    stage::RefPtr<stage::Node> oldHud(game.node({GameUI::kTag}));
    scene->addChild(stage::Layer::create(), 0, 3);  // the result over the round
    // State of a finished round, which the rebuild has to replace: 1 for the state and 3600 for
    // the clock.
    game_state = 3;
    common::m_iGameTime = 5;
    rounds.clear();

    GamePlay::rebuildRoundInRunningScene();
    // Checked before any step, so the rebuild must be complete when the call returns.
    EXPECT_EQ(game.scene(), scene);
    ASSERT_EQ(scene->getChildrenCount(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scene->getChildren()[i]->getTag(), i);
    EXPECT_NE(game.node({GameUI::kTag}), oldHud.get());
    EXPECT_FALSE(oldHud->isRunning());
    EXPECT_EQ(game_state, 1);
    EXPECT_EQ(common::m_iGameTime, 3600);
    EXPECT_EQ(rounds, std::vector<std::string>{roundLine(2, 3, false, 3600, 3, 3)});
    // A scene change waiting for the next frame would show up here.
    game.step();
    EXPECT_EQ(game.scene(), scene);
}
