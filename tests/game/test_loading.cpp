// Pictures load when a screen first shows them and go when no screen does: the menu
// leaves the item sheet and the help pictures unread, the first round reads the items,
// and a scene's pictures are dropped once the next scene has replaced it.
#include <gtest/gtest.h>

#include "GameExitMenu.h"
#include "GameHelp.h"
#include "GameState.h"
#include "ZwoptexUtils.h"
#include "game_harness.h"
#include "stage/sprite.h"
#include "stage/texture.h"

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

// The skills sheet is shown by the menus (the round select's stars, the skills) and in a
// round only by the tutorial's overlays and the pop-overs it opens: a round that shows none
// of them does not keep it, and the first of them reads it again.
TEST(Loading, ARoundKeepsTheSkillsSheetOnlyWhileOneOfItsScreensShowsIt) {
    for (const bool tutorial : {false, true}) {
        GameHarness game;
        game.step(5);
        ASSERT_NE(ZwoptexUtils::getInstance()->getJiNengAniFrames("zhedang.png"), nullptr);
        ASSERT_TRUE(loaded("jineng.png"));
        game.step();  // the sprite asked for goes

        xinshou = tutorial;
        game.startRound(1, tutorial ? 1 : 2);
        game.step(10);
        EXPECT_EQ(loaded("jineng.png"), tutorial) << "tutorial " << tutorial;
        if (tutorial) continue;

        game.tap(770, 25);  // pause
        game.tap(95, 120);  // leave the round: its confirmation shows the sheet
        const stage::Node* dialog = game.node({GameExitMenu::kTag});
        ASSERT_NE(dialog, nullptr);
        stage::Texture* sheet = stage::TextureCache::instance().find("jineng.png");
        ASSERT_NE(sheet, nullptr);
        bool shown = false;
        for (const stage::Node* child : dialog->getChildren())
            if (auto* sprite = dynamic_cast<const stage::Sprite*>(child))
                shown = shown || sprite->getTexture() == sheet;
        EXPECT_TRUE(shown);
    }
}
