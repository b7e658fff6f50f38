// In a real window, through SDL's OpenGL renderer (under Xvfb where there is no screen:
// ./scripts/test starts one), frames drawn only where they changed leave the window
// showing what a frame drawn whole shows: the main menu with its ripple, and a round at its
// busiest. The window is the kept frame itself when it keeps its pixels between frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game_harness.h"
#include "headless_stage.h"
#include "stage/stage.h"
#include "state/GameState.h"

namespace {

std::string firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return "sizes differ";
    for (size_t i = 0; i < a.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2])
            return "x " + std::to_string(i / 4 % 800) + " row " + std::to_string(i / 4 / 800);
    return "";
}

TEST(WindowFrames, TheMenuAndTheBusiestRoundInAWindowLookAsDrawnWhole) {
    std::string why;
    const std::unique_ptr<GameHarness> window = GameHarness::inOpenGlWindow(5, why);
    if (!window) GTEST_SKIP() << why;
    GameHarness& game = *window;
    game.relaunch();  // the day's second launch: the menu itself
    game.step(20);
    // The menu's music plays: beside a window even a silent device mixes in long
    // buffers, or it would wake the mixer hundreds of times a second.
    const int samples = test_support::mixerBufferSamples();
    EXPECT_TRUE(samples == 0 || samples >= 1024) << samples;
    if (!test_support::windowKeepsFrames())
        GTEST_SKIP() << "this window does not keep its pixels: its frames go through a kept "
                        "picture, which the headless tests check";
    // Compared every so many frames only: drawing whole on the window to compare with
    // makes the next frame start afresh, and what is kept takes some frames to settle.
    auto check = [&](const std::string& what) {
        const std::vector<uint8_t> kept = test_support::windowPixels().rgba;
        const std::vector<uint8_t> whole = test_support::windowDrawnWhole().rgba;
        ASSERT_EQ(firstDifference(kept, whole), "") << what;
    };
    game.step(40);
    check("main menu");
    game.step(40);
    check("main menu, later");
    xinshou = false;  // no tutorial
    game.startRound(3, 7);
    ASSERT_EQ(game_state, 1);
    game.step(40);
    check("round start");
    // Taps all over the picture: wrong items, empty places, finds and their effects.
    const float places[][2] = {{120, 300}, {400, 240}, {650, 180}, {250, 120}, {520, 360}};
    for (int round = 0; round < 4; ++round) {
        for (const auto& p : places) game.tap(p[0], p[1]);
        game.step(20);
        check("after taps, round " + std::to_string(round));
    }
    game.drag(600, 240, 200, 250, 12);
    game.step(40);
    check("dragged");
}

}  // namespace
