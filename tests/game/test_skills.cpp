// The skills screen over the round result: the list opening at skill 10, upgrades at the price of
// each level, the full level, and closing back to the screen underneath.
#include <gtest/gtest.h>

#include <optional>

#include "content/SkillTable.h"
#include "content/WuPin.h"
#include "popover_test_support.h"
#include "round/GalleryLayer.h"
#include "screens/GameJiNeng.h"
#include "screens/GameOver.h"
#include "screens/GamePause.h"
#include "stage/menu.h"
#include "stage/scroll_view.h"
#include "stage/sprite.h"

using popover_test::numberText;
using popover_test::readSave;

namespace {

// Drives the skills layer with taps and drags and checks the levels in jn_level, the gold, the
// drawn marks and prices, sounds, events and saves. The fixture opens the layer over a bare result
// layer moved aside, so each of its tests starts with the list on screen. Levels changed directly
// afterwards need reopen(), which closes the layer and builds a new one from the current globals.
// The remaining tests play real rounds, and the last measures on the round clock what an upgrade
// bought during a pause changes.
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
    // Closes through the first item of the layer's menu and opens a new layer. The old one must be
    // gone before that, or a lookup by tag could still find it. Closing also brings the result
    // layer back to 0, where it then stays.
    void reopen() {
        game.tapNode(game.node({GameJiNeng::kTag, GameJiNeng::kMenuTag})->getChildren()[0]);
        ASSERT_EQ(game.node({GameJiNeng::kTag}), nullptr);
        open();
    }
    // Looked up through skills on every call, so it stays right after reopen() has replaced the
    // layer.
    stage::ScrollView* list() const {
        return dynamic_cast<stage::ScrollView*>(skills->getChildByTag(GameJiNeng::kScrollViewTag));
    }
    // A finger on the button's centre would press it: the row is in view.
    bool pressable(int k) const {
        stage::MenuItem* button = skills->upgradeButton(k);
        auto* menu = dynamic_cast<stage::Menu*>(button->getParent());
        return menu->itemAt(GameHarness::centreOf(button)) == button;
    }
    // Marks are tagged five to a skill: mark 2 of skill 9 is base + 5 * 9 + 2 = base + 47. A mark
    // counts as filled when it shows this one frame; a missing mark counts as unfilled.
    bool markFilled(int k, int j) const {
        auto* mark = dynamic_cast<stage::Sprite*>(
            skills->container()->getChildByTag(GameJiNeng::kLevelMarkTagBase + 5 * k + j));
        return mark && mark->displayFrame() ==
                           stage::SpriteFrameCache::instance().getSpriteFrameByName("rhx.png");
    }
    // Null when the row has no such node, which the full-level test relies on to see that the
    // price is gone.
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
    // The lowest offset is the top end of the list, where skill 10 lies.
    EXPECT_FLOAT_EQ(list()->getContentOffset().y, list()->minContainerOffset().y);
    EXPECT_TRUE(pressable(10));
    EXPECT_TRUE(pressable(9));
    EXPECT_FALSE(pressable(7));
    EXPECT_FALSE(pressable(0));

    // Four drags of 300 points each; the list stops at its end, so the offset is exactly 0
    // afterwards.
    for (int i = 0; i < 4; ++i) game.drag(400, 80, 400, 380, 10);
    EXPECT_FLOAT_EQ(list()->getContentOffset().y, 0);
    EXPECT_TRUE(pressable(0));
    EXPECT_TRUE(pressable(1));
    EXPECT_FALSE(pressable(10));

    // Skill 2 says it all on its first line; the second one is there and blank.
    const std::vector<std::string> texts = GameHarness::labelTexts(skills->container());
    // Four labels a skill, starting with skill 0: name, two lines of description and the price
    // caption. Skill 2 therefore takes the labels from 2 * 4 = 8 up to, but not including, 12.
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
        // Level and gold are set first, so that the new layer draws its marks and price from them.
        reopen();
        // Cleared only after reopening, which itself makes a click and records a screen event.
        record.events.clear();
        record.saves = 0;
        game.clearSounds();

        pressUpgrade(c.skill);
        const int level = c.upgraded ? c.level + 1 : c.level;
        // The upgrading cases hold exactly the price, so nothing may be left over.
        const int gold = c.upgraded ? 0 : c.gold;
        EXPECT_EQ(jn_level[c.skill], level);
        EXPECT_EQ(m_lgold, gold);
        EXPECT_EQ(numberText(skills->getChildByTag(GameJiNeng::kGoldTag)), std::to_string(gold));
        EXPECT_EQ(numberText(rowNode(GameJiNeng::kPriceTagBase + c.skill)), c.nextPrice);
        // Marks fill from the left index up: at level 2, marks 0 and 1 are filled and 2 to 4 are
        // not.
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
            // A refused press still clicks, unlike in the shop, where a purchase that cannot be
            // paid makes no sound.
            EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound click.ogg"});
            EXPECT_TRUE(record.events.empty());
            EXPECT_EQ(record.saves, 0);
        }
    }
}

TEST_F(Skills, TheFifthLevelDisablesTheButtonAndTakesAwayThePrice) {
    jn_level[9] = 4;
    // The argument is the level being reached, not the current one. The extra 7 shows that the
    // price is subtracted and the gold not simply emptied.
    m_lgold = SkillTable::upgradePrice(5) + 7;
    reopen();
    pressUpgrade(9);
    EXPECT_EQ(jn_level[9], 5);
    EXPECT_EQ(m_lgold, 7);
    EXPECT_FALSE(skills->upgradeButton(9)->isEnabled());
    // The price and its caption are removed from the row, not just blanked.
    EXPECT_EQ(rowNode(GameJiNeng::kPriceTagBase + 9), nullptr);
    EXPECT_EQ(rowNode(GameJiNeng::kPriceCaptionTagBase + 9), nullptr);
    game.clearSounds();
    // More than any price, so a press that still got through would show in the level.
    m_lgold = 100000;
    pressUpgrade(9);  // disabled: not even a click
    EXPECT_EQ(jn_level[9], 5);
    EXPECT_TRUE(game.sounds().empty());

    // The new layer never saw the upgrade, so it has to derive the full state from the level
    // alone.
    reopen();
    for (int j = 0; j < 5; ++j) EXPECT_TRUE(markFilled(9, j)) << "mark " << j;
    EXPECT_FALSE(skills->upgradeButton(9)->isEnabled());
    EXPECT_EQ(rowNode(GameJiNeng::kPriceTagBase + 9), nullptr);
    EXPECT_EQ(rowNode(GameJiNeng::kPriceCaptionTagBase + 9), nullptr);
    // The row above is still at level 0 and must keep both its button and its price.
    EXPECT_TRUE(skills->upgradeButton(10)->isEnabled());
    EXPECT_EQ(numberText(rowNode(GameJiNeng::kPriceTagBase + 10)), "100");
}

TEST_F(Skills, AnUpgradeFarDownTheListIsPressedAfterScrolling) {
    // Set without reopening: the price is checked against the gold held at the moment of the
    // press.
    m_lgold = 100;
    // The tap goes to the button's place on screen, so skill 0 must first be brought into view.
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
    // The real result screen moves itself aside when its button is pressed, and closing has to
    // undo that.
    EXPECT_FLOAT_EQ(result->getPositionY(), -480);
    game.tap(30, 450);
    EXPECT_EQ(game.node({GameJiNeng::kTag}), nullptr);
    EXPECT_FLOAT_EQ(result->getPositionY(), 0);
    EXPECT_EQ(game_state, 3);
}

namespace {

// An item on the screen that answers no open target and lies alone under its centre: a tap there
// is one wrong tap.
std::optional<stage::Vec2> loneWrongItem(GameHarness& game) {
    auto* picture = game.find<GalleryLayer>({GalleryLayer::kTag});
    for (size_t i = 0; i < common::m_vWuPin.size(); ++i) {
        const WuPinObject* item = common::m_vWuPin[i];
        const std::vector<int>* categories = categoriesOfKind(item->m_iKind);
        // Items with no category list or no sprite cannot be judged or tapped, so they are passed
        // over.
        if (!categories || !item->m_pSprite) continue;
        bool answers = false;
        for (int slot = 0; slot < roundFindType; ++slot) {
            // An item may belong to several categories; a match with the category of any slot
            // makes it a right answer and rules it out.
            for (int c : *categories) answers |= common::m_vfind[slot][0] == c;
        }
        stage::Vec2 at;
        if (answers || !picture->tapPointOf(int(i), at)) continue;
        // The tap point comes in the picture's own space, while the harness taps in screen
        // coordinates.
        const stage::Vec2 p = picture->convertToWorldSpace(at);
        // Keeps away from the edges, where a tap could hit a HUD button instead, such as pause at
        // (770, 25) or the shop at (765, 450).
        if (p.x > 20 && p.x < 780 && p.y > 80 && p.y < 400) return p;
    }
    return std::nullopt;
}

// Frames the clock loses over one wrong tap in round 1-2, after skill 5 was raised to `level`
// from the pause layer (0: not paused at all), beyond the two frames the tap itself lasts.
int wrongTapCost(int level) {
    GameHarness game;
    popover_test::startRound(game);
    game.step(120);  // past the first target notice
    if (level > 0) {
        m_lgold = 100000;
        // One level below the wanted one, so that a single purchase arrives at it; the gold covers
        // even the dearest step.
        jn_level[5] = level - 1;
        game.tap(770, 25);  // pause
        game.tap(95, 220);  // skills
        auto* skills = game.find<GameJiNeng>({GameJiNeng::kTag});
        // No expected cost is negative, so -1 fails the comparison in the test. ASSERT macros
        // cannot be used here, as the function returns a value.
        if (!skills) return -1;
        // The list opens at skill 10, and two drags bring skill 5 into view.
        for (int i = 0; i < 2; ++i) game.drag(400, 80, 400, 380, 10);
        // Both clocks are noted while paused and compared after the skills screen closes, so
        // neither the purchase nor the frames spent there may change them.
        const int clock = common::m_iGameTime;
        const int roundClock = round_time;
        game.tapNode(skills->upgradeButton(5));
        EXPECT_EQ(jn_level[5], level);
        game.tap(30, 450);  // close
        EXPECT_EQ(common::m_iGameTime, clock) << "the upgrade leaves the clock alone";
        EXPECT_EQ(round_time, roundClock);
        game.tap(95, 420);  // resume
        EXPECT_EQ(game_state, 1);
    }
    const std::optional<stage::Vec2> wrong = loneWrongItem(game);
    if (!wrong) return -1;
    const int before = common::m_iGameTime;
    game.tap(wrong->x, wrong->y);
    // If the clock drops by 422 over the tap, its own two frames are taken off and the cost is
    // 420.
    return before - common::m_iGameTime - 2;
}

}  // namespace

TEST(SkillsInRound, SkillFiveBoughtWhilePausedCutsTheNextWrongTap) {
    // The penalty starts at 7 * 60 = 420 frames and loses 60 a level: 360 at level 1, 120 at level
    // 5.
    EXPECT_EQ(wrongTapCost(0), 7 * 60);
    EXPECT_EQ(wrongTapCost(1), 6 * 60);
    EXPECT_EQ(wrongTapCost(5), 2 * 60);
}
