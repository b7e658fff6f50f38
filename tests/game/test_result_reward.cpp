// The result's gold: the reward of each kind of round, counted up on screen, the colon's place,
// the challenge line with its record, and the gold cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "save/common.h"
#include "screens/GameMenu.h"
#include "stage/label.h"
#include "state/GameState.h"
#include "test_result_fixture.h"

using result_test::ResultTest;

// The gold itself is paid in full when the result is made; only the two numbers on screen move,
// one down and one up by the same step, so their sum stays at the total.
TEST_F(ResultTest, TheCountUpsTwoNumbersAddUpToTheTotalOnEveryFrame) {
    struct Case {
        int chapter, round, stars, found, skill1;
        int reward, step, frames;
    };
    // The step is a fiftieth of the reward, rounded down but at least 1: 160 / 50 gives 3, and 160
    // takes 53 steps of 3 and a last one of 1, so 54 frames. The gold round's 25 found items add
    // nothing to its 200.
    const Case cases[] = {
        {0, 1, 1, 16, 0, 48, 1, 48},   // the challenge: 3 per item; below 50 one a frame
        {0, 1, 1, 17, 0, 51, 1, 51},   //
        {1, 3, 1, 0, 0, 50, 1, 50},    // 50 per star
        {1, 3, 2, 0, 0, 100, 2, 50},   //
        {1, 3, 3, 0, 0, 150, 3, 50},   //
        {1, 3, 3, 0, 1, 160, 3, 54},   // skill 1 adds 10 a level; the last step takes 1
        {1, 4, 2, 25, 0, 200, 4, 50},  // a gold round pays 100 per star
        {0, 1, 1, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.reward);
        // Set before the result is made, since the reward is worked out then.
        jn_level[1] = c.skill1;
        GameOver* over = finish(c.chapter, c.round, c.stars, c.found);
        const int total = goldBefore + c.reward;
        EXPECT_EQ(m_lgold, total) << where;
        EXPECT_EQ(over->countStep(), c.step) << where;
        EXPECT_TRUE(reported("reward " + std::to_string(c.reward))) << where;
        EXPECT_EQ(played("sound music_monster_aoteman.mp3"), 1) << where;
        // A reward of 0 has no frames to check and goes straight to the step after the loop.
        for (int frame = 1; frame <= c.frames; ++frame) {
            game.step();
            // Held at 0 for a last step that is not full: 160 - 54 * 3 would be -2.
            const int left = std::max(c.reward - frame * c.step, 0);
            ASSERT_EQ(number(over, GameOver::kRewardNumberTag), std::to_string(left))
                << where << " frame " << frame;
            ASSERT_EQ(number(over, GameOver::kGoldNumberTag), std::to_string(total - left))
                << where << " frame " << frame;
        }
        // The reward number still shows 0 on the last counted frame; it and the colon go one frame
        // later.
        game.step();
        EXPECT_EQ(number(over, GameOver::kGoldNumberTag), std::to_string(total)) << where;
        EXPECT_EQ(over->getChildByTag(GameOver::kRewardNumberTag), nullptr) << where;
        EXPECT_EQ(over->getChildByTag(GameOver::kColonTag), nullptr) << where;
    }
}

// The total after the reward decides the place, not the number shown at first: 849 + 150 is 999
// and the colon moves 50 right, 850 + 150 is 1000 and it does not. Both start with three digits on
// screen, hence the same width of 57. No frame is stepped, so these are the opening positions.
TEST_F(ResultTest, TheColonMovesRightWhileTheGoldStaysWithinThreeDigits) {
    struct Case {
        int goldBefore;
        float colonX;
    };
    // The gold number starts at 370; three digits are 57 wide; the colon 10 (+ 50) after it.
    for (const Case c : {Case{849, 370 + 57 + 10 + 50}, Case{850, 370 + 57 + 10}}) {
        GameOver* over = finish(1, 3, 3, 0, [&] { m_lgold = c.goldBefore; });
        stage::Node* colon = over->getChildByTag(GameOver::kColonTag);
        stage::Node* left = over->getChildByTag(GameOver::kRewardNumberTag);
        stage::Node* gold = over->getChildByTag(GameOver::kGoldNumberTag);
        ASSERT_TRUE(colon && left && gold);
        EXPECT_EQ(gold->getPosition(), stage::Vec2(370, 164));
        EXPECT_FLOAT_EQ(colon->getPositionX(), c.colonX) << c.goldBefore;
        EXPECT_FLOAT_EQ(left->getPositionX(), c.colonX + 19 + 10) << c.goldBefore;
        EXPECT_EQ(number(over, GameOver::kColonTag), ":");
    }
}

// Quitting during the count-up loses nothing: the result saves as it opens.
TEST_F(ResultTest, TheRewardAndTheProgressAreSavedAsTheResultOpens) {
    // No frame runs between this and the load, so the save must already have been written while
    // the result was made and added.
    finish(1, 3, 3);
    const int gold = m_lgold;
    ASSERT_EQ(gold, goldBefore + 150);
    // All three are overwritten so that the load has to restore them: the gold, the open round (3
    // + 1 = 4) and the stars of round 3 at index 2.
    m_lgold = 0;
    RoundMax[0] = 1;
    roundstar[2] = 0;
    common::loadGameData(GameMenu::kSaveFile);
    EXPECT_EQ(m_lgold, gold);
    EXPECT_EQ(RoundMax[0], 4);
    EXPECT_EQ(roundstar[2], 3);
}

// Three stars pay 150 with only 100 of room left, so the total stops at the cap instead of passing
// it by 50.
TEST_F(ResultTest, GoldStopsAtTheCap) {
    GameOver* over = finish(1, 3, 3, 0, [] { m_lgold = kMaxGold - 100; });
    EXPECT_EQ(m_lgold, kMaxGold);
    // Longer than the 50 frames that a reward of 150 takes to count.
    game.step(60);
    EXPECT_EQ(number(over, GameOver::kGoldNumberTag), std::to_string(kMaxGold));
}

TEST_F(ResultTest, ChallengeLineShowsTheCountAndTheRecordCentred) {
    struct Case {
        int found, recordBefore, record;
    };
    // The record only rises: 17 found leaves 20 as it was and replaces 10.
    for (const Case c : {Case{17, 20, 20}, Case{17, 10, 17}}) {
        GameOver* over = finish(0, 1, 1, c.found, [&] { MaxFindNum = c.recordBefore; });
        EXPECT_EQ(MaxFindNum, c.record);
        // The five pieces: text, number, text, number, text.
        std::vector<stage::Node*> pieces;
        // The line's two numbers have no tag, which tells them from the reward, gold and colon
        // labels; the order of the children is taken as the order from left to right.
        for (stage::Node* child : over->getChildren()) {
            if (child->getZOrder() != 2) continue;
            if (dynamic_cast<stage::Label*>(child) ||
                (dynamic_cast<stage::AtlasLabel*>(child) && child->getTag() == stage::Node::kNoTag))
                pieces.push_back(child);
        }
        // Fatal, because the loop below indexes five pieces.
        ASSERT_EQ(pieces.size(), 5u);
        const std::vector<std::string> texts = {"本次找到", std::to_string(c.found), "个(记录",
                                                std::to_string(c.record), "个)"};
        float width = 0;
        for (stage::Node* p : pieces) width += p->getContentSize().width;
        // The sum holds the pieces alone, not the gaps of 2 between them that the loop adds as it
        // goes.
        float x = (800 - width) / 2;
        for (size_t i = 0; i < 5; ++i) {
            auto* label = dynamic_cast<stage::Label*>(pieces[i]);
            auto* digits = dynamic_cast<stage::AtlasLabel*>(pieces[i]);
            EXPECT_EQ(label ? label->getString() : digits->getString(), texts[i]) << i;
            // The anchor is the top left corner, so x is a piece's left edge and y its top; the
            // numbers, at odd places, hang 5 lower than the text.
            EXPECT_EQ(pieces[i]->getAnchorPoint(), stage::Vec2(0, 1)) << i;
            EXPECT_FLOAT_EQ(pieces[i]->getPositionX(), x) << i;
            EXPECT_FLOAT_EQ(pieces[i]->getPositionY(), i % 2 ? 235 : 240) << i;
            x += pieces[i]->getContentSize().width + 2;
        }
        // The challenge pays by the items found and not by the star: 17 give 51.
        EXPECT_EQ(m_lgold, goldBefore + 3 * c.found);
        game.step();
        EXPECT_EQ(m_iFindNum, 0);  // handed to the score hook once
    }
    // The new record is in the save.
    MaxFindNum = 0;
    // The second case wrote last, with a record of 17.
    common::loadGameData(GameMenu::kSaveFile);
    EXPECT_EQ(MaxFindNum, 17);
}
