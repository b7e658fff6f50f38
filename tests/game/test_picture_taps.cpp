// What a tap on the picture does: finds, wrong taps, overlapping items, bonuses and
// penalties with the skills, the collect animation and the replacement, gold coins.
#include <gtest/gtest.h>

#include <algorithm>

#include "GalleryLayer.h"
#include "GameEffect.h"
#include "GameState.h"
#include "WuPin.h"
#include "common.h"
#include "game_harness.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "test_picture_fixture.h"

namespace {

class PictureTaps : public ::testing::Test {
  protected:
    void build(int chapter, int round, long seed = 1) {
        xinshou = false;
        this->round.build(chapter, round, false, seed);
        PictureRound::setTargets({});
        game.clearSounds();
        this->round.clearEvents();
    }
    void tapAt(stage::Vec2 p) { game.tap(p.x, p.y); }
    std::vector<std::string> taps() const {
        std::vector<std::string> out;
        for (const std::string& e : round.events()) {
            if (e.rfind("scroll ", 0) != 0) out.push_back(e);
        }
        return out;
    }
    int sounds(const std::string& name) const {
        const auto s = game.sounds();
        return int(std::count(s.begin(), s.end(), "sound " + name));
    }
    static std::vector<GameEffect*> effects() {
        std::vector<GameEffect*> out;
        for (stage::Node* child : stage::Stage::instance().getRunningScene()->getChildren()) {
            if (auto* effect = dynamic_cast<GameEffect*>(child)) out.push_back(effect);
        }
        return out;
    }
    GameHarness game;
    PictureRound round{game};
};

TEST_F(PictureTaps, OverlappingWrongAndTargetItemsInBothOrders) {
    // 900 (category 0) comes before 901 (category 1) in the list.
    struct Case {
        int category;
        std::vector<std::string> events;
        int clockChange;
    };
    const Case cases[] = {
        {1, {"wrong 900", "found 901"}, -420 + 60},  // the wrong one costs, then the find
        {0, {"found 900"}, 60},                      // the find ends the tap
    };
    for (const Case& c : cases) {
        build(2, 3);
        PictureRound::setTargets({{c.category, 3}});
        common::m_iGameTime = 3000;
        tapAt(round.overlapOf(900, 901));
        EXPECT_EQ(taps(), c.events) << c.category;
        EXPECT_EQ(common::m_iGameTime, 3000 + c.clockChange) << c.category;
        EXPECT_EQ(common::m_vfind[0][1], 2);
        EXPECT_EQ(dianPic, c.category == 0 ? 0 : 1);
    }
}

TEST_F(PictureTaps, AnItemAnsweringTwoSlotsLowersBothAndLeavesThePictureOnce) {
    build(2, 3);
    PictureRound::setTargets({{0, 3}, {1, 2}});
    ASSERT_EQ(common::m_vTypeNum[0], 2);
    ASSERT_EQ(common::m_vTypeNum[1], 2);
    round.tapItem(902);  // kind 2: categories 0 and 1
    EXPECT_EQ(taps(), std::vector<std::string>{"found 902"});
    EXPECT_EQ(common::m_vfind[0][1], 2);
    EXPECT_EQ(common::m_vfind[1][1], 1);
    EXPECT_EQ(common::m_vTypeNum[0], 1);
    EXPECT_EQ(common::m_vTypeNum[1], 1);
    EXPECT_EQ(sounds("dtrue.ogg"), 1);
}

TEST_F(PictureTaps, FindsAndWrongTapsWithTheSkillsAndTheTimeBar) {
    struct Case {
        bool find;
        int level;  // of skill 4 for a find, of skill 5 for a wrong tap
        int clock;
        float max;
        int clockAfter;
        float maxAfter;
    };
    const Case cases[] = {
        {true, 0, 100, 200, 160, 260},  // 160 + 60 > 200: the bar grows
        {true, 0, 50, 200, 110, 200},   // 110 + 60 = 170: it does not
        {true, 5, 100, 200, 460, 560},  // six seconds
        {false, 0, 1000, 3600, 580, 3600}, {false, 5, 1000, 3600, 880, 3600},
    };
    for (const Case& c : cases) {
        jn_level[4] = c.find ? c.level : 0;
        jn_level[5] = c.find ? 0 : c.level;
        build(2, 3);
        PictureRound::setTargets({{0, 3}});
        common::m_iGameTime = c.clock;
        gameTimeMax = c.max;
        round.tapItem(c.find ? 900 : 903);
        SCOPED_TRACE(testing::Message() << c.find << " " << c.level << " " << c.clock);
        EXPECT_EQ(common::m_iGameTime, c.clockAfter);
        EXPECT_EQ(gameTimeMax, c.maxAfter);
        // The seconds float up from the item's top.
        const std::vector<GameEffect*> shown = effects();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->getTag(), effectNum);
        EXPECT_EQ(sounds(c.find ? "dtrue.ogg" : "dfalse.ogg"), 1);
        game.step(60);
    }
}

TEST_F(PictureTaps, AWrongTapOnTheMagnifiersItemEndsTheHint) {
    build(2, 3);
    PictureRound::setTargets({{1, 3}});
    GalleryLayer* picture = round.picture();
    picture->addChild(stage::Node::create(), 2, GalleryLayer::kHintTag);
    WuPinTiShi = 901;
    round.tapItem(902);
    EXPECT_EQ(picture->getChildByTag(GalleryLayer::kHintTag), nullptr);
    EXPECT_EQ(WuPinTiShi, -1);
    EXPECT_TRUE(isLeft);
}

TEST_F(PictureTaps, AnEmptySpotDoesNothing) {
    build(2, 3);
    PictureRound::setTargets({{0, 3}});
    const int clock = common::m_iGameTime;
    game.tap(700, 420);
    EXPECT_TRUE(taps().empty());
    EXPECT_EQ(common::m_iGameTime, clock);
    EXPECT_EQ(dianPic, -1);
    EXPECT_TRUE(game.sounds().empty());
}

TEST_F(PictureTaps, AFoundItemSpinsAwayAndAnotherOfItsSlotTypeTakesItsPlace) {
    build(2, 3);
    PictureRound::setTargets({{3, 5}});
    WuPinObject* item = round.item(903);  // kind 4: category 3 listed twice
    const stage::Vec2 pos = item->m_pos;
    const float width = item->m_fWidth;
    stage::Sprite* old = item->m_pSprite;
    round.tapItem(903);
    EXPECT_EQ(common::m_vfind[0][1], 3);  // the category counts twice, as in the picture
    EXPECT_EQ(common::m_vTypeNum[3], 0);
    EXPECT_EQ(dianPic, 3);

    // A tap while it turns is ignored.
    round.tapItem(900);
    EXPECT_EQ(taps(), std::vector<std::string>{"found 903"});
    game.step(39);  // 42 frames from the find's
    EXPECT_EQ(item->m_pSprite, old);
    EXPECT_NEAR(old->getScale(), 0, 0.03f);
    game.step();
    EXPECT_EQ(dianPic, -1);
    ASSERT_NE(item->m_pSprite, old);
    EXPECT_EQ(item->m_pSprite->getParent(), round.picture());
    EXPECT_EQ(item->m_pSprite->getZOrder(), 0);  // under the first items
    EXPECT_EQ(item->m_pSprite->getPosition(), pos);
    EXPECT_EQ(item->m_iKind, 4);  // the type's only kind
    EXPECT_EQ(item->m_iId, 903);
    EXPECT_EQ(item->m_fWidth, width);
    EXPECT_EQ(common::m_vTypeNum[3], 2);
    const std::string replace =
        "replace 903 4 " + std::to_string(int(item->m_pSprite->getRotation()));
    EXPECT_EQ(round.eventsStarting("replace "), std::vector<std::string>{replace});
}

TEST_F(PictureTaps, InAGoldRoundCoinsPayAndEveryOtherItemCostsThreeSeconds) {
    jn_level[5] = 5;  // no help in a gold round
    // Find a seed whose type-4 slot became a coin (60 % of them).
    long seed = 1;
    for (; seed < 40; ++seed) {
        build(1, 4, seed);
        if (round.item(904)->m_iKind == kCoinKind) break;
    }
    ASSERT_EQ(round.item(904)->m_iKind, kCoinKind);
    ASSERT_TRUE(game_tsgk);
    const int gold = m_lgold;
    const int saves = round.saves();
    round.tapItem(904);
    EXPECT_EQ(taps(), std::vector<std::string>{"coin 904"});
    EXPECT_EQ(m_iFindNum, 1);
    EXPECT_EQ(dianPic, 4);
    game.step();  // gone at once, paid in the next step
    stage::Sprite* coin = round.item(904)->m_pSprite;
    EXPECT_EQ(coin->getScale(), 0);
    EXPECT_EQ(m_lgold, gold + 1);
    EXPECT_EQ(round.saves(), saves + 1);
    EXPECT_EQ(dianPic, -1);
    EXPECT_EQ(effects().size(), 1u);
    // The coin stays where it was, invisible, and pays no more.
    EXPECT_EQ(coin->getParent(), round.picture());
    round.tapItem(904);
    EXPECT_EQ(m_iFindNum, 1);
    EXPECT_EQ(m_lgold, gold + 1);

    // A wrong tap costs 3 s and ends the tap, even over another item.
    const int clock = common::m_iGameTime;
    round.clearEvents();
    tapAt(round.overlapOf(900, 901));
    EXPECT_EQ(taps(), std::vector<std::string>{"wrong 900"});
    EXPECT_EQ(common::m_iGameTime, clock - 180);
    EXPECT_TRUE(round.picture()->errorMark()->isVisible());
}

}  // namespace
