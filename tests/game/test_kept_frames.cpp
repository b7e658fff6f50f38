// Drawing only what changed shows the game's screens exactly as drawing every frame whole
// does: every menu screen, and a round at its busiest (taps, effects, a find, the picture
// dragged, glowing lamps, the clock).
#include <gtest/gtest.h>

#include <algorithm>

#include "content/WuPin.h"
#include "game_harness.h"
#include "headless_stage.h"
#include "round/GalleryLayer.h"
#include "save/common.h"
#include "screens/GameJiNeng.h"
#include "screens/GamePause.h"
#include "screens/GameShop.h"
#include "stage/stage.h"
#include "state/GameState.h"
#include "test_result_fixture.h"

namespace {

// Steps `frames` steps, comparing the kept frame with the whole one after every
// `every`-th.
void stepComparing(GameHarness& game, const std::string& what, int frames, int every = 1) {
    for (int i = 1; i <= frames; ++i) {
        game.step();
        if (i % every != 0 && i != frames) continue;
        std::string where;
        const long differing = test_support::keptFrameDifference(&where);
        ASSERT_EQ(differing, 0) << what << ", step " << i << ": first at " << where;
    }
}

void tapComparing(GameHarness& game, const std::string& what, float x, float y, int frames) {
    game.tap(x, y);
    stepComparing(game, what, frames);
}

TEST(KeptFrames, EveryMenuScreenLooksAsDrawnWhole) {
    GameHarness game;  // a first launch: the daily reward
    ASSERT_TRUE(stage::Stage::instance().isDrawCaching());
    stepComparing(game, "daily reward", 30);
    game.relaunch();  // the same day: the main menu alone
    stepComparing(game, "main menu", 40);
    tapComparing(game, "help", 758, 152.5f, 6);
    for (int page = 1; page < 5; ++page)
        tapComparing(game, "help page " + std::to_string(page), 790, 240, 6);
    tapComparing(game, "back from help", 30, 450, 6);
    tapComparing(game, "about", 680, 215.5f, 6);
    tapComparing(game, "back from about", 30, 450, 6);
    game.back();
    stepComparing(game, "exit confirmation", 6);
    tapComparing(game, "exit cancelled", 297, 175, 6);
    tapComparing(game, "music off", 83, 223.5f, 6);
    stage::Stage::instance().queueTouchDown({396.5f, 112});
    stepComparing(game, "start held down", 4);
    stage::Stage::instance().queueTouchUp({396.5f, 112});
    stepComparing(game, "chapter select", 45, 3);
    tapComparing(game, "round select", 400, 240, 45);
}

TEST(KeptFrames, TheBusiestRoundLooksAsDrawnWhole) {
    GameHarness::Options options;
    options.seed = 5;
    GameHarness game(options);
    xinshou = false;  // no tutorial
    game.startRound(3, 7);
    ASSERT_EQ(game_state, 1);
    stepComparing(game, "round start", 10);
    // Taps all over the picture: wrong items, empty places, finds, their effects.
    const float places[][2] = {{120, 300}, {400, 240}, {650, 180}, {250, 120}, {520, 360}};
    for (int round = 0; round < 3; ++round) {
        for (const auto& p : places) {
            game.tap(p[0], p[1]);
            stepComparing(game, "after a tap", 4, 2);
        }
    }
    // The picture dragged a little at a time, then let go.
    game.drag(600, 240, 200, 250, 12);
    stepComparing(game, "dragged", 6);
    game.drag(200, 240, 700, 230, 20);
    stepComparing(game, "dragged back", 60, 3);
    // A found item flies off and another takes its place.
    for (const WuPinObject* item : common::m_vWuPin) {
        stage::Node* picture = game.node({GalleryLayer::kTag});
        const stage::Vec2 at = picture->convertToWorldSpace(item->m_pos);
        if (at.x < 40 || at.x > 760 || at.y < 80 || at.y > 400) continue;
        game.tap(at.x, at.y);
        stepComparing(game, "item " + std::to_string(item->m_iId) + " tapped", 20, 4);
        break;
    }
    stepComparing(game, "the clock runs", 120, 10);
    // The pause pop-over over the round, and back.
    game.tap(765, 25);
    ASSERT_NE(game.node({GamePause::kTag}), nullptr);
    stepComparing(game, "paused", 20, 2);
    game.back();
    stepComparing(game, "resumed", 20, 2);
}

using KeptFramesResult = result_test::ResultTest;

TEST_F(KeptFramesResult, TheResultWithItsStarsAndFireworksLooksAsDrawnWhole) {
    finish(1, 15, 3);  // three stars, the next chapter's unlock, fireworks
    stepComparing(game, "result", 240, 3);
    // The shop and the skills, opened over a result.
    const std::pair<const char*, int> screens[] = {{"shopd.png", GameShop::kTag},
                                                   {"jinengd.png", GameJiNeng::kTag}};
    for (const auto& [screen, tag] : screens) {
        GameOver* over = finish(1, 2, 1);
        stepComparing(game, std::string("result before ") + screen, 30, 5);
        game.tapNode(button(over, screen));
        ASSERT_NE(game.node({tag}), nullptr) << screen;
        stepComparing(game, screen, 30, 3);
    }
}

}  // namespace
