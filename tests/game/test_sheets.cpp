// Sprite sheets: each getter serves its own sheet once loaded, and says so plainly when
// its sheet is not.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "content/ZwoptexUtils.h"
#include "game_harness.h"
#include "headless_stage.h"
#include "stage/message_box.h"
#include "stage/sprite.h"
#include "stage/sprite_frame.h"
#include "stage/texture.h"

namespace {

// ZwoptexUtils is one instance for the whole process and never forgets a sheet, so the
// order inside this test matters: the play sheet is asked for before it is loaded.
TEST(Sheets, APlaySheetFrameAskedForInTheMenusShowsAssertError) {
    test_support::openHeadlessStage();
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();
    EXPECT_EQ(ZwoptexUtils::getInstance(), sheets);
    sheets->initZwoptxUtilsMenu();
    stage::clearMessageBoxRecord();

    EXPECT_EQ(sheets->getGamePlayAniFrames("keben.png"), nullptr);
    ASSERT_EQ(stage::messageBoxRecord().size(), 1u);
    EXPECT_EQ(stage::messageBoxRecord()[0].title, "Assert error");
    EXPECT_TRUE(std::regex_match(stage::messageBoxRecord()[0].text,
                                 std::regex("ZwoptexUtils\\.cpp function:getGamePlayAniFrames "
                                            "line:[1-9][0-9]*")))
        << stage::messageBoxRecord()[0].text;

    // The menu scene's sheets serve their frames without a message.
    stage::clearMessageBoxRecord();
    EXPECT_NE(sheets->getAnNiuAniFrames("helpan.png"), nullptr);
    EXPECT_NE(sheets->getJiNengAniFrames("querenkuang.png"), nullptr);
    EXPECT_NE(sheets->getUiAniFrames("gold.png"), nullptr);
    EXPECT_NE(sheets->getMenuAniFrames("rsuo.png"), nullptr);
    EXPECT_NE(sheets->getMenu1AniFrames("dltitle.png"), nullptr);
    EXPECT_NE(sheets->getMenu3AniFrames("help0.png"), nullptr);

    sheets->initZwoptxUtilsGamePlay();
    stage::Sprite* keben = sheets->getGamePlayAniFrames("keben.png");
    ASSERT_NE(keben, nullptr);
    EXPECT_EQ(keben->displayFrame(),
              stage::SpriteFrameCache::instance().getSpriteFrameByName("keben.png"));
    EXPECT_TRUE(stage::messageBoxRecord().empty());
    test_support::closeHeadlessStage();
}

// A round lets go of the menus' sheets, whose pictures then go with the last sprite that
// shows them; a menu reads them again when it asks. The round's own sheets stay through a
// menu, so the next round finds them decoded.
TEST(Sheets, ARoundFreesTheMenusSheetsAndAMenuReadsThemAgain) {
    test_support::openHeadlessStage();
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();
    auto& textures = stage::TextureCache::instance();
    auto& frames = stage::SpriteFrameCache::instance();
    sheets->initZwoptxUtilsMenu();
    stage::clearMessageBoxRecord();

    stage::RefPtr<stage::Sprite> title(sheets->getMenu1AniFrames("dltitle.png"));
    ASSERT_TRUE(title);
    ASSERT_NE(textures.find("menu1.png"), nullptr);

    sheets->initZwoptxUtilsGamePlay();
    ASSERT_NE(sheets->getGamePlayAniFrames("keben.png"), nullptr);
    EXPECT_EQ(frames.getSpriteFrameByName("dltitle.png"), nullptr);
    stage::AutoreleasePool::drain();
    textures.purgeUnused();
    // Still shown by the menu's sprite (the menu fades out while the round comes in).
    EXPECT_EQ(textures.find("menu1.png"), title->getTexture());
    title.reset();
    textures.purgeUnused();
    EXPECT_EQ(textures.find("menu1.png"), nullptr);

    sheets->initZwoptxUtilsMenu();
    EXPECT_NE(frames.getSpriteFrameByName("keben.png"), nullptr);
    stage::Sprite* again = sheets->getMenu1AniFrames("dltitle.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getTexture(), textures.find("menu1.png"));
    EXPECT_EQ(again->getContentSize().width,
              frames.getSpriteFrameByName("dltitle.png")->getOriginalSize().width);
    EXPECT_TRUE(stage::messageBoxRecord().empty());
    test_support::closeHeadlessStage();
}

// A round started as the game launches (--round) comes in before the menu scene's first
// step has ended: the menu's sprites are let go only at the end of that step, and so are
// their pictures.
TEST(Sheets, ARoundStartedAtLaunchLetsGoOfTheMenusPicturesAfterItsFirstStep) {
    GameHarness game;
    auto& textures = stage::TextureCache::instance();
    ASSERT_NE(textures.find("menu1.png"), nullptr);
    game.startRound(3, 7);
    EXPECT_EQ(textures.find("menu1.png"), nullptr);
    EXPECT_EQ(textures.find("fm.jpg"), nullptr);
    EXPECT_NE(textures.find("wupin.png"), nullptr);
}

TEST(Sheets, ARectangleOfAFrameShowsThatFramesTexture) {
    test_support::openHeadlessStage();
    ZwoptexAnimation sheet;
    sheet.initZwoptxAnimation(ZwoptexUtils::getInstance()->fixPlistPath("anniu.plist"));
    stage::SpriteFrame* frame =
        stage::SpriteFrameCache::instance().getSpriteFrameByName("helpan.png");
    ASSERT_NE(frame, nullptr);
    stage::Sprite* part = sheet.getAniFrameWithRect("helpan.png", stage::Rect(2, 3, 10, 12));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getTexture(), frame->getTexture());
    EXPECT_EQ(part->getContentSize().width, 10);
    EXPECT_EQ(part->getContentSize().height, 12);
    EXPECT_EQ(sheet.getAniFrameWithRect("no-such-frame.png", stage::Rect(0, 0, 1, 1)), nullptr);

    sheet.removeZwoptxAnimation("anniu.plist");
    EXPECT_EQ(stage::SpriteFrameCache::instance().getSpriteFrameByName("helpan.png"), nullptr);
    test_support::closeHeadlessStage();
}

}  // namespace
