// Pictures load when a screen first shows them and go when no screen does: the menu
// leaves the item sheet and the help pictures unread, the first round reads the items,
// and a scene's pictures are dropped once the next scene has replaced it.
#include <gtest/gtest.h>

#include "game_harness.h"
#include "screens/GameExitMenu.h"
#include "screens/GameHelp.h"
#include "stage/texture.h"
#include "state/GameState.h"

namespace {

bool loaded(const char* picture) {
    return stage::TextureCache::instance().find(picture) != nullptr;
}

}  // namespace

TEST(Loading, TheMenuReadsNoItemPicturesAndTheFirstRoundDoes) {
    GameHarness game;
    game.step(5);
    EXPECT_TRUE(loaded("fm.jpg"));      // the menu's own background
    EXPECT_FALSE(loaded("wupin.png"));  // the item sheet
    EXPECT_FALSE(loaded("menu3.png"));  // the help pages
    EXPECT_FALSE(loaded("gameplay.png"));

    game.startRound(1, 1);
    game.step(2);
    EXPECT_TRUE(loaded("wupin.png"));
    EXPECT_TRUE(loaded("gameplay.png"));
    // The menu has gone, and with it the pictures only it showed.
    EXPECT_FALSE(loaded("fm.jpg"));
}

TEST(Loading, TheHelpPagesAreReadWhenTheHelpOpens) {
    GameHarness game;
    game.relaunch();  // same day: the menu alone, without the daily reward over it
    game.step(5);
    ASSERT_FALSE(loaded("menu3.png"));
    game.tap(758, 152.5f);  // the help button
    ASSERT_NE(game.node({GameHelp::kTag}), nullptr);
    EXPECT_TRUE(loaded("menu3.png"));
}

// The skills sheet shows in a round only in the tutorial's overlays and the pop-overs: a
// round neither reads nor decodes it ahead, and the first pop-over that shows it reads it.
TEST(Loading, TheSkillsSheetIsReadByTheFirstPopOverOfARoundThatShowsIt) {
    GameHarness game;
    game.step(5);
    ASSERT_FALSE(loaded("jineng.png"));
    xinshou = false;
    game.startRound(1, 2);
    game.step(10);
    EXPECT_FALSE(loaded("jineng.png"));
    EXPECT_FALSE(stage::TextureCache::instance().isDecodedAhead("jineng.png"));
    game.tap(770, 25);  // pause
    game.tap(95, 120);  // leave the round: its confirmation shows the sheet
    ASSERT_NE(game.node({GameExitMenu::kTag}), nullptr);
    EXPECT_TRUE(loaded("jineng.png"));
}
