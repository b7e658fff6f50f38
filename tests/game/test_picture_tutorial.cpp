// The first round's tutorial in the picture: the first tap points at an item of target
// slot 0, a tap on that item finds it and opens the hole over the magnifier.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/WuPin.h"
#include "game_harness.h"
#include "round/GalleryLayer.h"
#include "round/GameEffect.h"
#include "round/GameUI.h"
#include "save/common.h"
#include "stage/sprite.h"
#include "state/GameState.h"
#include "test_picture_fixture.h"
#include "widgets/Dimming.h"

namespace {

class PictureTutorial : public ::testing::Test {
  protected:
    void build(int category, bool withHud = true, long seed = 1) {
        xinshou = true;
        xinId = 0;
        round.build(1, 1, withHud, seed);
        PictureRound::setTargets({{category, 2}});
        round.clearEvents();
    }
    GameHarness game;
    PictureRound round{game};
};

TEST_F(PictureTutorial, TheFirstTapPointsAtTheFirstItemOfSlot0) {
    build(1);  // items 901 (kind 1) and 902 (kind 2) carry category 1
    stage::Node* hud = round.hud();
    ASSERT_NE(hud->getChildByTag(GameUI::kTutorialOverlayTag), nullptr);
    const int saves = round.saves();
    game.tap(700, 420);  // anywhere
    EXPECT_EQ(hud->getChildByTag(GameUI::kTutorialOverlayTag), nullptr);
    EXPECT_EQ(WuPinTiShi, 901);
    EXPECT_EQ(xinId, 1);
    EXPECT_EQ(round.saves(), saves + 1);
    const WuPinObject* item = round.item(901);
    // Near the left end the picture stays at 0.
    EXPECT_EQ(round.picture()->getPositionX(), 0);
    stage::Node* glass = round.picture()->getChildByTag(GalleryLayer::kHintTag);
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->getPosition(), item->m_pos);
    EXPECT_EQ(glass->getZOrder(), 2);
    stage::Node* pointer = hud->getChildByTag(GameUI::kTutorialPointerTag);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->getPositionX(), item->m_pos.x);
    game.step(30);
    EXPECT_EQ(pointer->getPosition(), item->m_pos);
    EXPECT_TRUE(round.eventsStarting("found ").empty());
}

TEST_F(PictureTutorial, WithNoItemToPointAtTheTutorialEndsAndTheRoundPlaysOn) {
    build(7);  // no item of the fixture carries category 7
    stage::Node* hud = round.hud();
    ASSERT_NE(hud->getChildByTag(GameUI::kTutorialPointerTag), nullptr);
    const int saves = round.saves();
    game.tap(700, 420);
    EXPECT_FALSE(xinshou);
    EXPECT_EQ(WuPinTiShi, -1);
    EXPECT_EQ(hud->getChildByTag(GameUI::kTutorialOverlayTag), nullptr);
    EXPECT_EQ(hud->getChildByTag(GameUI::kTutorialPointerTag), nullptr);
    EXPECT_GT(round.saves(), saves);  // done for good
    // The clock runs again, and taps are ordinary taps.
    const int clock = common::m_iGameTime;
    game.step(10);
    EXPECT_EQ(common::m_iGameTime, clock - 10);
    round.tapItem(903);
    EXPECT_EQ(round.eventsStarting("wrong "), std::vector<std::string>{"wrong 903"});
}

TEST_F(PictureTutorial, AHintedItemNearTheRightEndLeavesThePictureAtItsEnd) {
    // Item 905, of category 5, stands in the last panel; lamps before it are passed over.
    jn_level[2] = 5;
    long seed = 1;
    for (; seed < 60; ++seed) {
        build(5, true, seed);
        if (round.item(904)->m_iKind == kLampKind) break;
    }
    ASSERT_EQ(round.item(904)->m_iKind, kLampKind);
    game.tap(700, 420);
    EXPECT_EQ(WuPinTiShi, 905);
    EXPECT_EQ(round.picture()->getPositionX(), 800 - 2320);
    // The log tells where the tap left the picture.
    EXPECT_EQ(round.eventsStarting("scroll "), std::vector<std::string>{"scroll -1520"});
    const WuPinObject* item = round.item(905);
    game.step(30);
    stage::Node* pointer = round.hud()->getChildByTag(GameUI::kTutorialPointerTag);
    EXPECT_EQ(pointer->getPosition(), stage::Vec2(item->m_pos.x - 1520, item->m_pos.y));
    EXPECT_GT(pointer->getPositionX(), 400);
    EXPECT_LT(pointer->getPositionX(), 800);
}

TEST_F(PictureTutorial, OnlyTheHintedItemCountsAndFindingItOpensTheMagnifiersHole) {
    build(1);
    game.tap(700, 420);
    ASSERT_EQ(WuPinTiShi, 901);
    const int clock = common::m_iGameTime;
    const std::vector<int> typeNum = common::m_vTypeNum;

    round.tapItem(902);  // also category 1, but not the hinted item
    EXPECT_EQ(common::m_vfind[0][1], 2);
    EXPECT_EQ(xinId, 1);
    EXPECT_EQ(common::m_iGameTime, clock);
    EXPECT_EQ(dianPic, -1);

    // 901's centre also lies on 900: only the hinted item is taken.
    ASSERT_TRUE(round.item(900)->m_pSprite->getBoundingBox().containsPoint(round.item(901)->m_pos));
    round.tapItem(901);
    EXPECT_EQ(common::m_vfind[0][1], 1);
    EXPECT_EQ(common::m_vTypeNum[1], typeNum[1] - 1);
    EXPECT_EQ(common::m_vTypeNum[0], typeNum[0]);
    EXPECT_EQ(common::m_iGameTime, clock + 60);  // the clock waits for the tutorial
    EXPECT_EQ(dianPic, 1);
    EXPECT_EQ(WuPinTiShi, -1);
    EXPECT_EQ(round.picture()->getChildByTag(GalleryLayer::kHintTag), nullptr);
    EXPECT_EQ(round.eventsStarting("found "), std::vector<std::string>{"found 901"});
    EXPECT_EQ(m_iFindNum, 0);  // the HUD counts the completed target, not the picture
    EXPECT_EQ(xinId, 2);

    stage::Node* hud = round.hud();
    EXPECT_EQ(hud->getChildByTag(GameUI::kTutorialPointerTag), nullptr);
    stage::Node* overlay = hud->getChildByTag(GameUI::kTutorialOverlayTag);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getZOrder(), 4);
    // The screen darkened in one piece but for the hole over the magnifier's button.
    const Dimming* dimming = nullptr;
    bool text = false;
    for (stage::Node* child : overlay->getChildren()) {
        if (auto* d = dynamic_cast<const Dimming*>(child))
            dimming = d;
        else
            text = child->getPosition() == stage::Vec2(260, 150);
    }
    ASSERT_NE(dimming, nullptr);
    for (stage::Vec2 p : {stage::Vec2(200.5f, 0.5f), {250, 31}, {299.5f, 61.5f}})
        EXPECT_FALSE(dimming->covers(p)) << p.x << "," << p.y;
    for (stage::Vec2 p : {stage::Vec2(199.5f, 31), {300.5f, 31}, {250, 62.5f}, {10, 470}, {790, 5}})
        EXPECT_TRUE(dimming->covers(p)) << p.x << "," << p.y;
    EXPECT_TRUE(text);

    // Step 2: the picture takes no more taps.
    game.step(45);
    round.tapItem(902);
    EXPECT_EQ(common::m_vfind[0][1], 1);
    EXPECT_EQ(dianPic, -1);
}

// The bubble that points at the magnifier never hides the "+N秒" of the find: over the item
// it moves up above the number's rise, staying under the target bar; elsewhere it stays.
TEST_F(PictureTutorial, TheFindsSecondsAreNotHiddenByTheBubble) {
    struct Case {
        stage::Vec2 item;  // where the hinted item stands on the screen
        bool moved;
    };
    const Case cases[] = {
        {{262, 110}, true},  {{150, 125}, true},  {{380, 60}, true},
        {{600, 150}, false}, {{262, 330}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item.x << "," << c.item.y);
        build(1);
        game.tap(700, 420);
        ASSERT_EQ(WuPinTiShi, 901);
        ASSERT_EQ(round.picture()->getPositionX(), 0);
        WuPinObject* item = round.item(901);
        item->m_pos = c.item;
        item->m_pSprite->setPosition(c.item);
        round.tapItem(901);
        ASSERT_EQ(xinId, 2);

        GameEffect* effect = nullptr;
        for (stage::Node* child : game.scene()->getChildren()) {
            if (auto* e = dynamic_cast<GameEffect*>(child)) effect = e;
        }
        ASSERT_NE(effect, nullptr);
        stage::Node* overlay = round.hud()->getChildByTag(GameUI::kTutorialOverlayTag);
        ASSERT_NE(overlay, nullptr);
        stage::Node* bubble = nullptr;
        for (stage::Node* child : overlay->getChildren()) {
            if (child->getAnchorPoint() != stage::Vec2(0, 0)) bubble = child;
        }
        ASSERT_NE(bubble, nullptr);
        EXPECT_FALSE(bubble->getBoundingBox().intersects(effect->area()));
        EXPECT_EQ(bubble->getPositionX(), 260);
        EXPECT_EQ(bubble->getPositionY() != 150, c.moved);
        EXPECT_LE(bubble->getBoundingBox().maxY(), 480 - 64);
        game.step(120);
    }
}

TEST_F(PictureTutorial, WithoutAHudTheStepsStillRun) {
    build(0, false);
    game.tap(700, 420);
    EXPECT_EQ(WuPinTiShi, 900);
    EXPECT_EQ(xinId, 1);
    round.tapItem(900);
    EXPECT_EQ(xinId, 2);
    EXPECT_EQ(common::m_vfind[0][1], 1);
}

TEST_F(PictureTutorial, AGoldRoundPlaysNormallyBeforeTheTutorialIsDone) {
    xinshou = true;
    xinId = 0;
    round.build(1, 4, true);
    ASSERT_TRUE(game_tsgk);
    round.clearEvents();
    round.tapItem(902);
    EXPECT_EQ(round.eventsStarting("wrong "), std::vector<std::string>{"wrong 902"});
    EXPECT_EQ(xinId, 0);
    EXPECT_EQ(WuPinTiShi, -1);
}

}  // namespace
