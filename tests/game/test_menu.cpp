// The main menu's buttons: exit confirmation, back key, the music switch, help and about.
#include <gtest/gtest.h>

#include <algorithm>

#include "game_harness.h"
#include "screens/GameAbout.h"
#include "screens/GameExit.h"
#include "screens/GameHelp.h"
#include "screens/GameMenu.h"
#include "screens/GameMenuLayer.h"
#include "screens/GameXuanGuan.h"
#include "screens/Gamedl.h"
#include "stage/action.h"
#include "stage/label.h"
#include "stage/menu.h"
#include "stage/sprite.h"
#include "stage/sprite_frame.h"
#include "stage/stage.h"
#include "state/GameState.h"

namespace {

// A launch on a day whose reward was already shown: the menu alone, at y = 0.
class MainMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        game.step(2);
        game.relaunch();
        ASSERT_EQ(game.node({Gamedl::kTag}), nullptr);
        game.step(2);
        game.clearSounds();
    }
    stage::Menu* buttons() { return game.find<stage::Menu>({GameMenuLayer::kTag, 30}); }
    bool played(const std::string& what) {
        const auto s = game.sounds();
        return std::find(s.begin(), s.end(), what) != s.end();
    }
    GameHarness game;
};

GameExit* exitLayer(GameHarness& game) {
    return game.find<GameExit>({GameExit::kTag});
}

// The confirmation's box holds one menu with confirm (first) and cancel.
stage::MenuItem* confirmButton(GameExit* layer, int index) {
    for (stage::Node* box : layer->getChildren()) {
        for (stage::Node* child : box->getChildren()) {
            if (auto* menu = dynamic_cast<stage::Menu*>(child)) {
                return dynamic_cast<stage::MenuItem*>(menu->getChildren().at(index));
            }
        }
    }
    return nullptr;
}

}  // namespace

TEST_F(MainMenu, OneMenuAtZFourHoldsTheSixButtonsAndTheStartButtonRipplesForever) {
    stage::Menu* menu = buttons();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getZOrder(), 4);
    // about, help, music on, music off, exit, start
    const stage::Vec2 where[] = {{680, 215.5f}, {758, 152.5f}, {83, 223.5f},
                                 {83, 223.5f},  {145, 68.5f},  {396.5f, 112}};
    ASSERT_EQ(menu->getChildren().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(menu->getChildren()[i]->getPosition(), where[i]) << "item " << i;
    }
    stage::Node* start = menu->getChildren()[5];
    game.step(5 * 60);  // past the end of one 4 s wave
    auto* ripple = dynamic_cast<stage::RepeatForever*>(start->getActionByTag(-1));
    ASSERT_NE(ripple, nullptr);
    EXPECT_FALSE(ripple->isDone());
    EXPECT_NE(start->getVisitEffect(), nullptr) << "the grid is still drawn";
}

TEST_F(MainMenu, ExitButtonThenCancelGivesTheMenuItsTouchesBack) {
    game.tap(145, 68.5f);
    GameExit* confirm = exitLayer(game);
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(buttons()->isEnabled());
    EXPECT_FALSE(played("sound click.ogg"));  // the exit button makes no sound

    // While it is open, the menu's buttons do nothing.
    game.tap(758, 152.5f);
    EXPECT_EQ(game.node({GameHelp::kTag}), nullptr);

    stage::MenuItem* cancel = confirmButton(confirm, 1);
    ASSERT_NE(cancel, nullptr);
    game.tapNode(cancel);
    EXPECT_EQ(exitLayer(game), nullptr);
    EXPECT_TRUE(buttons()->isEnabled());
    EXPECT_FALSE(game.stageEnded());
    EXPECT_FALSE(played("sound click.ogg"));  // cancel is silent

    game.tap(758, 152.5f);  // the menu works again
    EXPECT_NE(game.find<GameHelp>({GameHelp::kTag}), nullptr);
}

TEST_F(MainMenu, BackKeyOpensOneConfirmationAndConfirmEndsTheGame) {
    game.back();
    game.back();  // a second press keeps the one confirmation
    int confirmations = 0;
    for (stage::Node* child : game.scene()->getChildren()) {
        if (dynamic_cast<GameExit*>(child)) ++confirmations;
    }
    EXPECT_EQ(confirmations, 1);
    EXPECT_FALSE(buttons()->isEnabled());

    stage::MenuItem* yes = confirmButton(exitLayer(game), 0);
    ASSERT_NE(yes, nullptr);
    game.tapNode(yes);
    EXPECT_TRUE(game.stageEnded());
    EXPECT_TRUE(played("sound click.ogg"));
}

TEST_F(MainMenu, MusicSwitchSilencesEffectsUntilSwitchedBackOn) {
    auto* layer = game.find<GameMenuLayer>({GameMenuLayer::kTag});
    stage::Node* on = buttons()->getChildren().at(2);
    stage::Node* off = buttons()->getChildren().at(3);
    EXPECT_TRUE(on->isVisible());
    EXPECT_FALSE(off->isVisible());

    game.tap(83, 223.5f);
    EXPECT_FALSE(isMusic);
    EXPECT_FALSE(isSound);
    EXPECT_FALSE(on->isVisible());
    EXPECT_TRUE(off->isVisible());
    EXPECT_TRUE(game.sounds().empty());  // switching off makes no sound

    // Help and its close: no click while the sound is off.
    game.tap(758, 152.5f);
    auto* help = game.find<GameHelp>({GameHelp::kTag});
    ASSERT_NE(help, nullptr);
    help->CloseCallback(nullptr);
    game.step();
    EXPECT_TRUE(game.sounds().empty());
    EXPECT_FLOAT_EQ(layer->getPositionY(), 0);

    game.tap(83, 223.5f);
    EXPECT_TRUE(isMusic);
    EXPECT_TRUE(isSound);
    EXPECT_TRUE(on->isVisible());
    EXPECT_FALSE(off->isVisible());
    EXPECT_TRUE(played("sound click.ogg"));
    EXPECT_TRUE(played("music music_game_bg_2.mp3"));
}

TEST_F(MainMenu, MusicOffLastsIntoTheNextMenuSceneButNotTheNextRun) {
    game.tap(83, 223.5f);
    ASSERT_FALSE(isMusic);
    game.clearSounds();
    // A new menu scene in the same run keeps silence.
    stage::Stage::instance().replaceScene(GameMenu::scene());
    game.step(2);
    EXPECT_TRUE(game.sounds().empty());
    stage::Node* on = buttons()->getChildren().at(2);
    EXPECT_FALSE(on->isVisible());

    // The switch is not saved: the next run starts with music and sounds on.
    game.relaunch();
    EXPECT_TRUE(isMusic);
    EXPECT_TRUE(isSound);
    EXPECT_TRUE(buttons()->getChildren().at(2)->isVisible());
    EXPECT_TRUE(played("music music_game_bg_2.mp3"));
}

TEST_F(MainMenu, StartPlaysAClickAndOpensTheChapterSelectInsteadOfTheMenu) {
    game.tap(396.5f, 112);
    EXPECT_TRUE(played("sound click.ogg"));
    EXPECT_EQ(game.node({GameMenuLayer::kTag}), nullptr);
    EXPECT_NE(game.find<GameXuanGuan>({GameXuanGuan::kTag}), nullptr);
}

TEST_F(MainMenu, AboutShowsItsLinesAndCloses) {
    game.tap(680, 215.5f);
    auto* about = game.find<GameAbout>({GameAbout::kTag});
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(played("sound click.ogg"));
    EXPECT_FLOAT_EQ(game.node({GameMenuLayer::kTag})->getPositionY(), -480);
    const auto lines = GameHarness::labelTexts(about);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "游戏名称：火眼金睛");
    EXPECT_EQ(lines[1], "游戏类型：休闲益智");
    EXPECT_EQ(lines[3].rfind("邮箱：", 0), 0u);
    // As on the other screens: a caption at the top, the lines written on a card.
    auto showing = [&](const char* frameName) -> stage::Node* {
        stage::SpriteFrame* frame =
            stage::SpriteFrameCache::instance().getSpriteFrameByName(frameName);
        for (stage::Node* child : about->getChildren()) {
            auto* sprite = dynamic_cast<stage::Sprite*>(child);
            if (frame && sprite && sprite->getTexture() == frame->getTexture() &&
                sprite->getTextureRect() == frame->getRect())
                return sprite;
        }
        return nullptr;
    };
    stage::Node* caption = showing("aboutzi.png");
    stage::Node* card = showing("aboutban.png");
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(card, nullptr);
    EXPECT_FLOAT_EQ(caption->getBoundingBox().maxY(), 480);
    const stage::Rect onCard = card->getBoundingBox();
    for (stage::Node* child : about->getChildren()) {
        if (!dynamic_cast<stage::Label*>(child)) continue;
        const stage::Rect line = child->getBoundingBox();
        EXPECT_TRUE(onCard.containsPoint(line.origin) &&
                    onCard.containsPoint({line.maxX(), line.maxY()}))
            << static_cast<stage::Label*>(child)->getString();
        EXPECT_GT(child->getZOrder(), card->getZOrder());
    }

    game.tap(30, 450);  // the back button in the top-left corner
    EXPECT_EQ(game.node({GameAbout::kTag}), nullptr);
    EXPECT_FLOAT_EQ(game.node({GameMenuLayer::kTag})->getPositionY(), 0);
}
