// The skills screen over the round result: the list opening at skill 10, upgrades at the price of
// each level, the full level, and closing back to the screen underneath.
#include <gtest/gtest.h>

#include "GameJiNeng.h"
#include "GameOver.h"
#include "SkillTable.h"
#include "popover_test_support.h"
#include "stage/menu.h"
#include "stage/scroll_view.h"
#include "stage/sprite.h"

using popover_test::numberText;
using popover_test::readSave;

namespace {

class Skills : public ::testing::Test {
  protected:
    void SetUp() override {
        popover_test::runEmptyPlayScene(game);
        // The round result underneath, moved aside as its skills button does.
        game_state = 3;
        result = stage::Layer::create();
        result->setPositionY(-480);
        game.scene()->addChild(result, 0, 3);
        open();
    }
    void open() {
        GameJiNeng* layer = GameJiNeng::create();
        ASSERT_NE(layer, nullptr);
        game.scene()->addChild(layer, 0, GameJiNeng::kTag);
        game.step();
        skills = layer;
    }
    void reopen() {
        game.tapNode(game.node({GameJiNeng::kTag, GameJiNeng::kMenuTag})->getChildren()[0]);
        ASSERT_EQ(game.node({GameJiNeng::kTag}), nullptr);
        open();
    }
    stage::ScrollView* list() const {
        return dynamic_cast<stage::ScrollView*>(skills->getChildByTag(GameJiNeng::kScrollViewTag));
    }
    // A finger on the button's centre would press it: the row is in view.
    bool pressable(int k) const {
        stage::MenuItem* button = skills->upgradeButton(k);
        auto* menu = dynamic_cast<stage::Menu*>(button->getParent());
        return menu->itemAt(GameHarness::centreOf(button)) == button;
    }
    bool markFilled(int k, int j) const {
        auto* mark = dynamic_cast<stage::Sprite*>(
            skills->container()->getChildByTag(GameJiNeng::kLevelMarkTagBase + 5 * k + j));
        return mark && mark->displayFrame() ==
                           stage::SpriteFrameCache::instance().getSpriteFrameByName("rhx.png");
    }
    stage::Node* rowNode(int tag) const { return skills->container()->getChildByTag(tag); }
    void pressUpgrade(int k) { game.tapNode(skills->upgradeButton(k)); }

    GameHarness game;
    popover_test::Recorder record;
    stage::Layer* result = nullptr;
    GameJiNeng* skills = nullptr;
};

}  // namespace

TEST_F(Skills, OpensAtSkillTenAndScrollsDownToSkillZero) {
    EXPECT_EQ(record.events, std::vector<std::string>{"screen skills"});
    EXPECT_FLOAT_EQ(list()->getContentOffset().y, list()->minContainerOffset().y);
    EXPECT_TRUE(pressable(10));
    EXPECT_TRUE(pressable(9));
    EXPECT_FALSE(pressable(7));
    EXPECT_FALSE(pressable(0));

    for (int i = 0; i < 4; ++i) game.drag(400, 80, 400, 380, 10);
    EXPECT_FLOAT_EQ(list()->getContentOffset().y, 0);
    EXPECT_TRUE(pressable(0));
    EXPECT_TRUE(pressable(1));
    EXPECT_FALSE(pressable(10));

    // Skill 2 says it all on its first line; the second one is there and blank.
    const std::vector<std::string> texts = GameHarness::labelTexts(skills->container());
    const std::vector<std::string> skillTwo(texts.begin() + 8, texts.begin() + 12);
    EXPECT_EQ(skillTwo, (std::vector<std::string>{"记笔记", "增加神灯数量。", "", "升级所需："}));
}

TEST_F(Skills, AnUpgradeCostsTheFullPriceOfTheNextLevel) {
    struct Case {
        int skill, level, gold;
        bool upgraded;
        const char* nextPrice;
    } cases[] = {
        {10, 0, 99, false, "100"},   {10, 0, 100, true, "800"},    {9, 1, 800, true, "2700"},
        {9, 2, 2699, false, "2700"}, {10, 3, 6400, true, "12500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("skill " + std::to_string(c.skill) + " at level " + std::to_string(c.level) +
                     " with " + std::to_string(c.gold) + " gold");
        jn_level[c.skill] = c.level;
        m_lgold = c.gold;
        reopen();
        record.events.clear();
        record.saves = 0;
        game.clearSounds();

        pressUpgrade(c.skill);
        const int level = c.upgraded ? c.level + 1 : c.level;
        const int gold = c.upgraded ? 0 : c.gold;
        EXPECT_EQ(jn_level[c.skill], level);
        EXPECT_EQ(m_lgold, gold);
        EXPECT_EQ(numberText(skills->getChildByTag(GameJiNeng::kGoldTag)), std::to_string(gold));
        EXPECT_EQ(numberText(rowNode(GameJiNeng::kPriceTagBase + c.skill)), c.nextPrice);
        for (int j = 0; j < 5; ++j) EXPECT_EQ(markFilled(c.skill, j), j < level) << "mark " << j;
        if (c.upgraded) {
            EXPECT_EQ(game.sounds(),
                      (std::vector<std::string>{"sound click.ogg", "sound skillup.ogg"}));
            EXPECT_EQ(record.events, std::vector<std::string>{"upgrade " + std::to_string(c.skill) +
                                                              " " + std::to_string(level) + " 0"});
            EXPECT_EQ(record.saves, 1);
            EXPECT_EQ(readSave().skills[c.skill], level);
            EXPECT_EQ(readSave().gold, 0);
        } else {
            EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound click.ogg"});
            EXPECT_TRUE(record.events.empty());
            EXPECT_EQ(record.saves, 0);
        }
    }
}

TEST_F(Skills, TheFifthLevelDisablesTheButtonAndTakesAwayThePrice) {
    jn_level[9] = 4;
    m_lgold = SkillTable::upgradePrice(5) + 7;
    reopen();
    pressUpgrade(9);
    EXPECT_EQ(jn_level[9], 5);
    EXPECT_EQ(m_lgold, 7);
    EXPECT_FALSE(skills->upgradeButton(9)->isEnabled());
    EXPECT_EQ(rowNode(GameJiNeng::kPriceTagBase + 9), nullptr);
    EXPECT_EQ(rowNode(GameJiNeng::kPriceCaptionTagBase + 9), nullptr);
    game.clearSounds();
    m_lgold = 100000;
    pressUpgrade(9);  // disabled: not even a click
    EXPECT_EQ(jn_level[9], 5);
    EXPECT_TRUE(game.sounds().empty());

    reopen();
    for (int j = 0; j < 5; ++j) EXPECT_TRUE(markFilled(9, j)) << "mark " << j;
    EXPECT_FALSE(skills->upgradeButton(9)->isEnabled());
    EXPECT_EQ(rowNode(GameJiNeng::kPriceTagBase + 9), nullptr);
    EXPECT_EQ(rowNode(GameJiNeng::kPriceCaptionTagBase + 9), nullptr);
    EXPECT_TRUE(skills->upgradeButton(10)->isEnabled());
    EXPECT_EQ(numberText(rowNode(GameJiNeng::kPriceTagBase + 10)), "100");
}

TEST_F(Skills, AnUpgradeFarDownTheListIsPressedAfterScrolling) {
    m_lgold = 100;
    for (int i = 0; i < 4; ++i) game.drag(400, 80, 400, 380, 10);
    pressUpgrade(0);
    EXPECT_EQ(jn_level[0], 1);
    EXPECT_TRUE(markFilled(0, 0));
    EXPECT_EQ(numberText(rowNode(GameJiNeng::kPriceTagBase + 0)), "800");
}

TEST_F(Skills, ClosingBringsTheResultBack) {
    game.clearSounds();
    game.tap(30, 450);
    EXPECT_EQ(game.node({GameJiNeng::kTag}), nullptr);
    EXPECT_FLOAT_EQ(result->getPositionY(), 0);
    EXPECT_EQ(game_state, 3);
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound click.ogg"});
}

TEST_F(Skills, TheGoldNumberFollowsGoldChangedElsewhere) {
    m_lgold = 4321;
    game.step();
    EXPECT_EQ(numberText(skills->getChildByTag(GameJiNeng::kGoldTag)), "4321");
}

TEST(SkillsInRound, OpenedFromTheResultTheyCloseBackToIt) {
    GameHarness game;
    popover_test::startRound(game);
    popover_test::loseRound(game);
    GameOver* result = game.find<GameOver>({GameOver::kTag});
    ASSERT_NE(result, nullptr);

    game.tap(750, 415);  // the result's skills button
    ASSERT_NE(game.find<GameJiNeng>({GameJiNeng::kTag}), nullptr);
    EXPECT_FLOAT_EQ(result->getPositionY(), -480);
    game.tap(30, 450);
    EXPECT_EQ(game.node({GameJiNeng::kTag}), nullptr);
    EXPECT_FLOAT_EQ(result->getPositionY(), 0);
    EXPECT_EQ(game_state, 3);
}
