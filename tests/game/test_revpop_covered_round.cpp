// The pause layer, the shop and the skills screen cover the whole window: what lies under them
// (the frozen round, the screen they were opened from) is not drawn while they are up, and is
// drawn again once they close. The translucent leave dialog hides nothing.
#include <gtest/gtest.h>

#include "popover_test_support.h"
#include "round/GameTiShi.h"
#include "screens/GameExitMenu.h"
#include "screens/GameJiNeng.h"
#include "screens/GameOver.h"
#include "screens/GamePause.h"
#include "screens/GameShop.h"

namespace {

constexpr int kRoundTags[] = {0, 1, 2};

// Which of the round's three layers are drawn: "012" all, "" none.
std::string roundDrawn(const GameHarness& game) {
    std::string drawn;
    for (int tag : kRoundTags) {
        if (game.node({tag})->isVisible()) drawn += std::to_string(tag);
    }
    return drawn;
}

GameShop* openShop(GameHarness& game) {
    return dynamic_cast<GameShop*>(game.scene()->getChildren().back());
}

}  // namespace

TEST(CoveredRound, ThePauseLayerAndTheSkillsOverItHideWhatTheyCover) {
    GameHarness game;
    popover_test::startRound(game);
    ASSERT_EQ(roundDrawn(game), "012");

    game.tap(770, 25);  // pause
    auto* pause = game.find<GamePause>({GamePause::kTag});
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(roundDrawn(game), "");
    EXPECT_TRUE(pause->isVisible());

    game.tap(95, 120);  // leave: the dialog lets the pause layer show through
    ASSERT_NE(game.find<GameExitMenu>({GameExitMenu::kTag}), nullptr);
    EXPECT_TRUE(pause->isVisible());
    game.tap(297, 175);  // cancel

    game.tap(95, 220);  // skills
    ASSERT_NE(game.find<GameJiNeng>({GameJiNeng::kTag}), nullptr);
    EXPECT_FALSE(pause->isVisible());
    EXPECT_EQ(roundDrawn(game), "");
    game.tap(30, 450);  // close the skills
    EXPECT_TRUE(pause->isVisible());
    EXPECT_FLOAT_EQ(pause->getPositionY(), 0);
    EXPECT_EQ(roundDrawn(game), "");

    game.tap(95, 420);  // resume
    EXPECT_EQ(game.node({GamePause::kTag}), nullptr);
    EXPECT_EQ(roundDrawn(game), "012");

    game.tap(770, 25);
    game.tap(95, 320);  // restart: the new round is drawn
    EXPECT_EQ(game.node({GamePause::kTag}), nullptr);
    EXPECT_EQ(roundDrawn(game), "012");
}

TEST(CoveredRound, TheShopFromTheHudHidesTheRoundAndItsNoticeUntilItCloses) {
    GameHarness game;
    popover_test::startRound(game);  // the first target notice is still sliding in
    stage::Node* notice = game.scene()->getChildByTag(GameTiShi::kTag);
    ASSERT_NE(notice, nullptr);

    game.tap(765, 450);  // the HUD's shop button
    ASSERT_NE(openShop(game), nullptr);
    EXPECT_EQ(roundDrawn(game), "");
    EXPECT_FALSE(notice->isVisible());

    game.tap(30, 450);
    EXPECT_EQ(openShop(game), nullptr);
    EXPECT_EQ(roundDrawn(game), "012");
    EXPECT_TRUE(notice->isVisible());
}

TEST(CoveredRound, APopOverOnTheResultHidesTheResultAndLeavesTheRoundHidden) {
    struct Case {
        const char* what;
        float x, y;  // the result's button
    } cases[] = {{"the shop", 750, 315}, {"the skills", 750, 415}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game;
        popover_test::startRound(game);
        popover_test::loseRound(game);
        auto* result = game.find<GameOver>({GameOver::kTag});
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(roundDrawn(game), "") << "the result hides the round itself";

        game.tap(c.x, c.y);
        ASSERT_NE(game.scene()->getChildren().back(), result);
        EXPECT_FALSE(result->isVisible());
        game.tap(30, 450);  // close
        EXPECT_EQ(game.scene()->getChildren().back(), result);
        EXPECT_TRUE(result->isVisible());
        EXPECT_EQ(roundDrawn(game), "");
    }
}
