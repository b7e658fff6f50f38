// The self-playing mode plays rounds through the real input path, and a script's tapitem
// aims at an item where it is on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation_runner.h"
#include "automation_script.h"
#include "autoplay.h"
#include "content/WuPin.h"
#include "game_harness.h"
#include "round/GalleryLayer.h"
#include "save/common.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameEvents.h"
#include "state/GameState.h"

namespace {

// Collects the game's reports while it lives.
class Events {
  public:
    Events() {
        m_id = GameEvents::addListener([this](const std::string& l) { lines.push_back(l); });
    }
    ~Events() { GameEvents::removeListener(m_id); }
    int count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<std::string> lines;

  private:
    int m_id = -1;
};

}  // namespace

TEST(AutoPlay, PlaysRoundsFromTheMainMenuAndWinsThem) {
    GameHarness game;
    stage::Stage::instance().setRenderEnabled(false);  // thousands of steps: logic only
    Events events;
    AutoPlayer player(AutoPlayer::kMaxLevel, 11, 0);
    player.install();
    for (int i = 0; i < 60000 && player.roundsEnded() < 4; ++i) game.step();
    EXPECT_GE(player.roundsEnded(), 4);
    EXPECT_FALSE(player.stuck());
    // It found things by tapping them and opened rounds as a player does: the menu's
    // screens were on the way, and a sharp player passes the first rounds.
    EXPECT_GT(events.count("found ") + events.count("coin "), 4);
    EXPECT_GE(events.count("screen chapters"), 1);
    EXPECT_GE(events.count("end win"), 1);
    EXPECT_FALSE(xinshou) << "the tutorial was played to its end";
}

TEST(AutoPlay, TheSameSeedPlaysTheSameWay) {
    auto play = [](long gameSeed, uint32_t playerSeed) {
        GameHarness::Options options;
        options.seed = gameSeed;
        GameHarness game(options);
        stage::Stage::instance().setRenderEnabled(false);
        Events events;
        AutoPlayer player(2, playerSeed, 0);
        player.install();
        game.step(3000);
        return events.lines;
    };
    const std::vector<std::string> first = play(4, 9);
    EXPECT_EQ(first, play(4, 9));
    EXPECT_NE(first, play(4, 10));
}

// On a fresh folder the first round opens with the tutorial: its pointer is followed to the
// item it shows and the magnifier it opens, and the round is played to its end. These seeds
// once left the tutorial waiting for ever, its clock stopped.
TEST(AutoPlay, FollowsTheTutorialToItsEnd) {
    for (long seed : {12, 16, 19, 20, 26, 28, 38}) {
        GameHarness::Options options;
        options.seed = seed;
        options.now = "2026-06-01T10:00:00";
        GameHarness game(options);
        stage::Stage::instance().setRenderEnabled(false);
        AutoPlayer player(AutoPlayer::kMaxLevel, static_cast<uint32_t>(seed), 1);
        player.install();
        for (int i = 0; i < AutoPlayer::kStuckSteps && player.roundsEnded() < 1; ++i) game.step();
        EXPECT_EQ(player.roundsEnded(), 1) << "seed " << seed;
        EXPECT_FALSE(xinshou) << "seed " << seed;
    }
}

// A challenge's clock can run longer than the plain limit (every skill at its top, time
// found on the way): the player is not stuck while the clock runs. A clock that stands
// still is given up all the same.
TEST(AutoPlay, GivesUpByTheRoundsClock) {
    for (const bool clockStands : {false, true}) {
        SCOPED_TRACE(clockStands ? "the clock stands still" : "the clock runs");
        GameHarness game;
        stage::Stage::instance().setRenderEnabled(false);
        xinshou = false;
        for (int& count : prop_num) count = 0;
        game.startRound(0, 0);
        common::m_iGameTime = AutoPlayer::kStuckSteps + 5000;
        gameTimeMax = static_cast<float>(common::m_iGameTime);
        AutoPlayer player(AutoPlayer::kMaxLevel, 3, 0);
        player.install();
        int steps = 0;
        const int frozen = common::m_iGameTime;
        while (steps < 4 * AutoPlayer::kStuckSteps && player.roundsEnded() < 1 && !player.stuck()) {
            if (clockStands) {
                // Nothing to find (a find would add time) and the clock held.
                common::m_iGameTime = frozen;
                for (WuPinObject* item : common::m_vWuPin)
                    if (item->m_pSprite) item->m_pSprite->setVisible(false);
            }
            game.step();
            ++steps;
        }
        if (clockStands) {
            EXPECT_TRUE(player.stuck());
            EXPECT_LT(steps, 2 * AutoPlayer::kStuckSteps);
        } else {
            EXPECT_FALSE(player.stuck());
            EXPECT_EQ(player.roundsEnded(), 1);
            EXPECT_GT(steps, AutoPlayer::kStuckSteps) << "the round outlasts the plain limit";
        }
    }
}

TEST(ScriptTapItem, TapsAnItemOnTheScreenAndSaysSoForOneOffIt) {
    GameHarness game;
    xinshou = false;
    game.startRound(1, 9);
    game.step();
    const auto* picture = game.find<GalleryLayer>({GalleryLayer::kTag});
    ASSERT_NE(picture, nullptr);
    int shown = -1, hidden = -1;
    for (const WuPinObject* item : common::m_vWuPin) {
        const float x = item->m_pos.x + picture->getPositionX();
        if (shown < 0 && x > 100 && x < 700) shown = item->m_iId;
        if (hidden < 0 && x > 900) hidden = item->m_iId;
    }
    ASSERT_GE(shown, 0);
    ASSERT_GE(hidden, 0);

    Events events;
    const std::string text = "tapitem " + std::to_string(shown) + "\ntapitem " +
                             std::to_string(hidden) + "\ntapitem 5\n";
    AutomationRunner runner(parseScript(text, "t").commands, false);
    runner.install();
    game.step(8);
    EXPECT_EQ(events.count("found " + std::to_string(shown)) +
                  events.count("wrong " + std::to_string(shown)),
              1);
    EXPECT_EQ(events.count("offscreen " + std::to_string(hidden)), 1);
    EXPECT_EQ(events.count("noitem 5"), 1);
}
