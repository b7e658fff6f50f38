// Help paging: five pages, arrows shown and hidden at the ends, opening at page 0.
#include <gtest/gtest.h>

#include "game_harness.h"
#include "screens/GameHelp.h"
#include "screens/GameMenuLayer.h"
#include "screens/Gamedl.h"
#include "stage/sprite.h"

namespace {

// Opens the help layer from the menu by a tap and turns its pages by tapping the screen's sides,
// comparing the page number, the pictures and the arrows after each turn. The fixture starts with
// help open at page 0, and its pointer is good until the layer closes; open() must run again
// before it is used after that.
class Help : public ::testing::Test {
  protected:
    void SetUp() override {
        game.relaunch();  // same day: the menu alone
        ASSERT_EQ(game.node({Gamedl::kTag}), nullptr);
        open();
    }
    void open() {
        game.tap(758, 152.5f);
        help = game.find<GameHelp>({GameHelp::kTag});
        ASSERT_NE(help, nullptr);
    }
    stage::Node* left() { return game.node({GameHelp::kTag, 3, 1}); }
    stage::Node* right() { return game.node({GameHelp::kTag, 3, 2}); }
    void pressRight() { game.tap(790, 240); }
    void pressLeft() { game.tap(10, 240); }
    // A page is shown when picture and caption both use the cached frames numbered for it, such as
    // help2.png with helpzi2.png. A missing node gives false rather than a crash.
    bool showsPage(int page) {
        auto* picture = dynamic_cast<stage::Sprite*>(help->getChildByTag(GameHelp::kPageTag));
        auto* caption = dynamic_cast<stage::Sprite*>(help->getChildByTag(GameHelp::kCaptionTag));
        return picture && caption &&
               picture->displayFrame() == stage::SpriteFrameCache::instance().getSpriteFrameByName(
                                              "help" + std::to_string(page) + ".png") &&
               caption->displayFrame() == stage::SpriteFrameCache::instance().getSpriteFrameByName(
                                              "helpzi" + std::to_string(page) + ".png");
    }
    GameHarness game;
    GameHelp* help = nullptr;
};

}  // namespace

TEST_F(Help, OpensOnPageZeroWithOnlyTheRightArrow) {
    EXPECT_EQ(help->page(), 0);
    EXPECT_TRUE(showsPage(0));
    EXPECT_FALSE(left()->isVisible());
    EXPECT_TRUE(right()->isVisible());
    // The menu has moved down a whole screen height while help is open.
    EXPECT_FLOAT_EQ(game.node({GameMenuLayer::kTag})->getPositionY(), -480);
    pressLeft();  // hidden: nothing happens
    EXPECT_EQ(help->page(), 0);
}

TEST_F(Help, FourRightPressesReachTheLastPageAndHideTheArrow) {
    // Drops the sounds made so far, so the check for silence at the end covers page turns alone.
    game.clearSounds();
    for (int page = 1; page <= 4; ++page) {
        pressRight();
        EXPECT_EQ(help->page(), page);
        EXPECT_TRUE(showsPage(page));
        EXPECT_TRUE(left()->isVisible());
        // The right arrow goes away on reaching page 4, the last.
        EXPECT_EQ(right()->isVisible(), page < 4);
    }
    pressRight();  // hidden now
    EXPECT_EQ(help->page(), 4);

    pressLeft();
    EXPECT_EQ(help->page(), 3);
    EXPECT_TRUE(showsPage(3));
    EXPECT_TRUE(right()->isVisible());
    for (int i = 0; i < 3; ++i) pressLeft();
    EXPECT_EQ(help->page(), 0);
    EXPECT_FALSE(left()->isVisible());
    EXPECT_TRUE(game.sounds().empty()) << "turning a page is silent";
}

TEST_F(Help, ClosingOnPageThreeAndOpeningAgainShowsPageZero) {
    for (int i = 0; i < 3; ++i) pressRight();
    ASSERT_EQ(help->page(), 3);
    game.clearSounds();
    game.tap(30, 450);
    EXPECT_EQ(game.node({GameHelp::kTag}), nullptr);
    EXPECT_FLOAT_EQ(game.node({GameMenuLayer::kTag})->getPositionY(), 0);
    // Closing makes exactly one click.
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"sound click.ogg"});
    // Also renews the help pointer, since the layer it named is gone.
    open();
    EXPECT_EQ(help->page(), 0);
    EXPECT_TRUE(showsPage(0));
}
