// The moments a player would be most upset to lose (the daily reward, a purchase, a skill
// raised, a round's result with the chapter it opens) ask for a save at once; the many
// small saves of play (a coin, a prop used) may go with the next write.
#include <gtest/gtest.h>

#include <vector>

#include "content/PropTable.h"
#include "popover_test_support.h"
#include "screens/GameJiNeng.h"
#include "state/GameState.h"

namespace {

using common::SaveUrgency;

// The urgency of every save asked for while it lives.
struct UrgencyRecord {
    UrgencyRecord() {
        common::saveRequestListener = [this](SaveUrgency u) { asked.push_back(u); };
    }
    ~UrgencyRecord() { common::saveRequestListener = nullptr; }
    int atOnce() const {
        int n = 0;
        for (SaveUrgency u : asked) n += u == SaveUrgency::AtOnce;
        return n;
    }
    std::vector<SaveUrgency> asked;
};

GameHarness::Options notLaunched() {
    GameHarness::Options options;
    options.launch = false;
    return options;
}

TEST(SaveMoments, TheDailyRewardIsSavedAtOnceAndTheFirstFreshGameMayWait) {
    GameHarness game(notLaunched());
    UrgencyRecord record;
    game.launch();
    // The first read writes the fresh game; the menu scene then grants the day's reward.
    EXPECT_EQ(record.asked, (std::vector<SaveUrgency>{SaveUrgency::Soon, SaveUrgency::AtOnce}));
}

TEST(SaveMoments, APurchaseIsSavedAtOnce) {
    GameHarness game;
    UrgencyRecord record;
    m_lgold = 1000;
    ASSERT_EQ(PropTable::buyOne(0), PropTable::BuyResult::Bought);
    EXPECT_EQ(record.asked, std::vector<SaveUrgency>{SaveUrgency::AtOnce});
}

TEST(SaveMoments, ASkillRaisedIsSavedAtOnce) {
    GameHarness game;
    popover_test::runEmptyPlayScene(game);
    GameJiNeng* skills = GameJiNeng::create();
    ASSERT_NE(skills, nullptr);
    game.scene()->addChild(skills, 0, GameJiNeng::kTag);
    game.step();
    m_lgold = 100000;
    UrgencyRecord record;
    game.tapNode(skills->upgradeButton(10));  // the list opens at skill 10
    ASSERT_EQ(jn_level[10], 1);
    EXPECT_EQ(record.atOnce(), 1);
    EXPECT_EQ(record.asked.back(), SaveUrgency::AtOnce);
}

// A lost round, a won one and a gold round (round 4): each result is saved at once as it opens.
TEST(SaveMoments, EveryRoundsResultIsSavedAtOnce) {
    struct Case {
        int chapter, round;
        bool win;
    };
    for (const Case c : {Case{1, 2, false}, Case{1, 2, true}, Case{1, 4, false}}) {
        SCOPED_TRACE(testing::Message() << c.chapter << " " << c.round << " win " << c.win);
        GameHarness game;
        popover_test::startRound(game);
        if (c.round != 2) {
            game.startRound(c.chapter, c.round);
            game.step(10);
        }
        UrgencyRecord record;
        if (c.win) {
            // The last target of the quota completed: the next frame ends the round won.
            common::m_vfind[0][1] = 0;
            m_iFindNum = roundFindNum - 1;
            game.step(60);
        } else {
            popover_test::loseRound(game);
        }
        ASSERT_EQ(game_state, 3);
        EXPECT_EQ(game_tsgk, c.round == 4);
        EXPECT_GE(record.atOnce(), 1);
    }
}

}  // namespace
