// Whole rounds with the real picture: found items complete the HUD's targets until the
// round is won; the first round's tutorial runs to its end with the magnifier press.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/WuPin.h"
#include "game_harness.h"
#include "round/GalleryLayer.h"
#include "round/GameUI.h"
#include "save/common.h"
#include "screens/GameOver.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameEvents.h"
#include "state/GameState.h"

namespace {

bool answersOpenSlot(const WuPinObject& item) {
    if (item.m_iKind == kLampKind || item.m_iKind == kCoinKind) return false;
    const std::vector<int>& categories = common::m_vAllWuPin.at(item.m_iKind)->m_vCategories;
    for (int s = 0; s < roundFindType; ++s) {
        if (common::m_vfind[s][1] > 0 &&
            std::count(categories.begin(), categories.end(), common::m_vfind[s][0])) {
            return true;
        }
    }
    return false;
}

bool under(const WuPinObject& item, stage::Vec2 p) {
    return item.m_pSprite && item.m_pSprite->getBoundingBox().containsPoint(p);
}

class RealRound : public ::testing::Test {
  protected:
    void SetUp() override {
        listener = GameEvents::addListener([this](const std::string& line) {
            if (line.rfind("end ", 0) == 0 || line.rfind("found ", 0) == 0) events.push_back(line);
        });
    }
    void TearDown() override { GameEvents::removeListener(listener); }

    // Brings a target item whose centre no lamp, coin or earlier target item covers to
    // the middle of the screen and taps it there; false when there is none.
    bool tapATargetItem() {
        const auto& items = common::m_vWuPin;
        for (size_t i = 0; i < items.size(); ++i) {
            if (!answersOpenSlot(*items[i])) continue;
            const stage::Vec2 p = items[i]->m_pos;
            const bool covered = std::any_of(items.begin(), items.begin() + long(i), [&](auto* o) {
                return under(*o, p) && (answersOpenSlot(*o) || o->m_iKind >= kLampKind);
            });
            if (covered || p.y < 60 || p.y > 410) continue;
            stage::Node* picture = game.node({GalleryLayer::kTag});
            const float x = std::clamp(400 - p.x, 800 - GalleryLayer::kWidth, 0.0f);
            picture->setPositionX(float(int(x)));
            game.tap(p.x + picture->getPositionX(), p.y);
            game.step(45);  // the collect animation
            return true;
        }
        return false;
    }
    GameHarness game;
    int listener = -1;
    std::vector<std::string> events;
};

}  // namespace

TEST_F(RealRound, FindingTheTargetItemsWinsTheRound) {
    xinshou = false;
    game.startRound(1, 2);
    ASSERT_EQ(roundFindType, 1);
    const int firstCount = common::m_vfind[0][1];
    ASSERT_GT(firstCount, 0);
    ASSERT_TRUE(tapATargetItem());
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("found ", 0), 0u);
    if (firstCount > 1) {
        EXPECT_EQ(common::m_vfind[0][1], firstCount - 1);
    } else {
        EXPECT_EQ(m_iFindNum, 1);  // completed: a second target took the slot
        EXPECT_EQ(XSFindNum, 2);
    }

    for (int tries = 0; tries < 10 && game_state == 1; ++tries) ASSERT_TRUE(tapATargetItem());
    EXPECT_EQ(game_state, 3);
    EXPECT_EQ(m_iFindNum, 2);
    EXPECT_NE(game.find<GameOver>({GameOver::kTag}), nullptr);
    EXPECT_EQ(gameOverStarNum, 3);
    EXPECT_EQ(RoundMax[0], 3);
    EXPECT_EQ(events.back(), "end win 3");
}

TEST_F(RealRound, TheFirstRoundsTutorialEndsWithTheMagnifierPress) {
    ASSERT_TRUE(xinshou);  // a fresh game
    game.startRound(1, 1);
    GameUI* hud = game.find<GameUI>({GameUI::kTag});
    ASSERT_NE(hud->getChildByTag(GameUI::kTutorialOverlayTag), nullptr);
    const int clock = common::m_iGameTime;

    game.tap(400, 240);  // the first tap points at a target item
    ASSERT_EQ(xinId, 1);
    ASSERT_NE(WuPinTiShi, -1);
    game.step(40);  // the pointer arrives
    const WuPinObject* hinted = nullptr;
    for (const WuPinObject* item : common::m_vWuPin) {
        if (item->m_iId == WuPinTiShi) hinted = item;
    }
    ASSERT_NE(hinted, nullptr);
    stage::Node* picture = game.node({GalleryLayer::kTag});
    game.tap(hinted->m_pos.x + picture->getPositionX(), hinted->m_pos.y);
    ASSERT_EQ(xinId, 2);
    game.step(45);
    EXPECT_EQ(common::m_iGameTime, clock + 60);  // the find's second, and not a tick

    game.tap(242, 25);  // the magnifier, through the hole in the overlay
    EXPECT_FALSE(xinshou);
    EXPECT_EQ(hud->getChildByTag(GameUI::kTutorialOverlayTag), nullptr);
    EXPECT_EQ(prop_num[2], 1);
    game.step(30);
    EXPECT_EQ(common::m_iGameTime, clock + 60 - 31);  // running from the press's frame on

    // Saved: a new launch keeps the tutorial done.
    game.relaunch();
    EXPECT_FALSE(xinshou);
}
