// Every button a finger can press, on every screen: its touch area is at least 54 × 54
// points, holds its picture, and covers no other button's area or picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "autoplay_view.h"
#include "game_harness.h"
#include "screens/GameJiNeng.h"
#include "screens/GameOver.h"
#include "screens/GamePause.h"
#include "screens/GameShop.h"
#include "stage/menu.h"
#include "stage/scroll_view.h"
#include "stage/stage.h"
#include "state/GameState.h"

namespace {

// Both rectangles are in world coordinates and already cut to what shows, so buttons of different
// menus and parents can be compared directly. A disabled button is recorded too: nobody presses
// it, but another button's area must still keep off its picture.
struct Button {
    stage::Rect picture;  // the part that shows: on the screen, inside its scroll views
    stage::Rect area;     // where a touch presses it, inside the same
    bool pressable;
    bool scrolledPartOut;  // a scroll view hides part of it
};

// The comparisons are strict, so rectangles that only share an edge do not overlap: areas spanning
// 0 to 54 and 54 to 108 are neighbours, since 54 < 54 is false.
bool overlapInside(const stage::Rect& a, const stage::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// The node's own box starts at (0, 0) in its own coordinates; the transform carries it through
// every parent, so scaled or moved parents are accounted for.
stage::Rect worldRect(const stage::Node* node) {
    const stage::Size s = node->getContentSize();
    return node->nodeToWorldTransform().applyToRect({0, 0, s.width, s.height});
}

// Rectangles that do not meet give a width or height of 0, never a negative one: spans 0 to 10 and
// 20 to 30 give x0 = 20, x1 = 10 and a width of 0. collect() relies on this to recognise a button
// that does not show.
stage::Rect intersection(const stage::Rect& a, const stage::Rect& b) {
    const float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    const float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// One hidden ancestor hides everything below it, so the whole chain of parents is walked. A node
// that is visible all the way up must also be running to count.
bool shown(const stage::Node* node) {
    for (const stage::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return node->isRunning();
}

// The buttons of every menu on the screen that takes touches: their pictures where they
// show (on the screen, inside their scroll views) and their touch areas there.
void collect(const stage::Node* node, std::vector<Button>& out) {
    if (auto* menu = dynamic_cast<const stage::Menu*>(node)) {
        // The buttons of a disabled menu are left out altogether, while a disabled item in an
        // enabled menu is kept with pressable false.
        if (!menu->isEnabled() || !shown(menu)) return;
        const stage::Size win = stage::Stage::instance().getWinSize();
        for (const stage::Node* child : menu->getChildren()) {
            auto* item = dynamic_cast<const stage::MenuItem*>(child);
            if (!item || !item->isVisible()) continue;
            const stage::Rect screen(0, 0, win.width, win.height);
            // The clip starts as the whole screen and shrinks with each scroll view found on the
            // way up, so for nested views only the part common to all of them remains.
            stage::Rect clip = screen;
            for (const stage::Node* n = item->getParent(); n; n = n->getParent())
                if (dynamic_cast<const stage::ScrollView*>(n))
                    clip = intersection(clip, worldRect(n));
            const stage::Rect picture = intersection(worldRect(item), clip);
            // A button wholly off the screen or scrolled out of its list has nothing to see or
            // touch, so the rules do not apply to it.
            if (picture.size.width <= 0 || picture.size.height <= 0) continue;
            // The comparison is with the picture cut by the screen alone, so a button cut by the
            // screen's edge does not count as scrolled out. A row 100 points high with 40 points
            // inside its list gives heights of 40 and 100, hence true.
            const bool scrolledPartOut = !(picture == intersection(worldRect(item), screen));
            out.push_back({picture, intersection(stage::touchAreaOf(item), clip), item->isEnabled(),
                           scrolledPartOut});
        }
        return;
    }
    for (const stage::Node* child : node->getChildren()) collect(child, out);
}

std::string describe(const stage::Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f) %.1f x %.1f", r.minX(), r.minY(), r.size.width,
                  r.size.height);
    return text;
}

// A failed ASSERT returns from this function only: the tap on a null button is skipped, but the
// caller carries on. The 40 frames give the screen that opens time to settle.
void pressButton(GameHarness& game, const char* frame) {
    stage::MenuItem* button = autoplay::pressableButton(game.scene(), frame);
    ASSERT_NE(button, nullptr) << frame;
    game.tapNode(button);
    game.step(40);
}

// The day's first launch brings up the daily reward. Relaunching keeps the data directory and the
// clock, so it counts as the day's second launch and comes up at the menu itself.
void mainMenu(GameHarness& game) {
    game.step(2);
    game.relaunch();
    game.step(5);
}

// The tutorial flag is cleared after the harness is built, as its constructor puts the game state
// back to start values, and before the round starts.
void round(GameHarness& game, int chapter, int roundNo) {
    game.step(2);
    xinshou = false;
    game.startRound(chapter, roundNo);
    game.step(10);
}

// The result is laid over a running round by hand instead of being played out. The star count and
// the state are set before the layer is created.
void result(GameHarness& game, int stars) {
    round(game, 1, 2);
    gameOverStarNum = stars;
    game_state = 3;
    game.scene()->addChild(GameOver::create(), 0, GameOver::kTag);
    game.step(200);  // the stars and the gold counted
}

// The open function receives a harness that has just launched and must leave the screen to be
// measured up and settled.
struct Screen {
    const char* name;
    std::function<void(GameHarness&)> open;
};

TEST(TouchAreas, EveryButtonOnEveryScreenHasAFingertipsRoomOfItsOwn) {
    const Screen screens[] = {
        {"daily reward", [](GameHarness& game) { game.step(150); }},
        {"main menu", mainMenu},
        {"help",
         [](GameHarness& game) {
             mainMenu(game);
             // Taps by coordinates go where the menu's buttons stand, in points. When a button
             // moves, its number here must move with it, because a tap that misses raises no error
             // of its own.
             game.tap(758, 152.5f);
             game.step(3);
         }},
        {"about",
         [](GameHarness& game) {
             mainMenu(game);
             game.tap(680, 215.5f);
             game.step(3);
         }},
        {"exit confirmation",
         [](GameHarness& game) {
             mainMenu(game);
             game.back();
             game.step(3);
         }},
        {"chapter select",
         [](GameHarness& game) {
             mainMenu(game);
             game.tap(396.5f, 112);
             game.step(40);
         }},
        {"round select",
         [](GameHarness& game) {
             mainMenu(game);
             game.tap(396.5f, 112);
             game.step(40);
             game.tap(400, 240);
             game.step(40);
         }},
        {"round", [](GameHarness& game) { round(game, 1, 2); }},
        {"gold round", [](GameHarness& game) { round(game, 1, 4); }},
        {"challenge", [](GameHarness& game) { round(game, 0, 0); }},
        {"pause",
         [](GameHarness& game) {
             round(game, 1, 2);
             game.tap(770, 25);
             game.step(3);
         }},
        {"skills from the pause",
         [](GameHarness& game) {
             round(game, 1, 2);
             game.tap(770, 25);
             game.step(3);
             pressButton(game, "p_jinengd.png");
         }},
        {"leave confirmation",
         [](GameHarness& game) {
             round(game, 1, 2);
             game.tap(770, 25);
             game.step(3);
             pressButton(game, "p_tuichud.png");
         }},
        {"shop from the round",
         [](GameHarness& game) {
             round(game, 1, 2);
             pressButton(game, "shop.png");
         }},
        {"result, won", [](GameHarness& game) { result(game, 3); }},
        {"result, lost", [](GameHarness& game) { result(game, 0); }},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        // A new harness for each screen keeps them independent of their order in the table. The
        // collected buttons hold plain rectangles, not nodes.
        GameHarness game;
        screen.open(game);
        std::vector<Button> buttons;
        collect(game.scene(), buttons);
        int pressable = 0;
        for (size_t i = 0; i < buttons.size(); ++i) {
            const Button& b = buttons[i];
            // A disabled button has no touch area to judge, but it stays in the list and is met
            // again below as the other button.
            if (!b.pressable) continue;
            ++pressable;
            std::printf("%-22s button %-28s area %s\n", screen.name, describe(b.picture).c_str(),
                        describe(b.area).c_str());
            const std::string which = "the button at " + describe(b.picture);
            // A row scrolled half out of its list is pressed where it shows, once scrolled in.
            if (!b.scrolledPartOut) {
                // The hundredth of a point allows for rounding in the float transforms: 53.99
                // passes for 54.
                EXPECT_GE(b.area.size.width, stage::kMinTouchSide - 0.01f) << which;
                EXPECT_GE(b.area.size.height, stage::kMinTouchSide - 0.01f) << which;
            }
            // Cutting the area to the picture gives the picture back only if the area holds all of
            // it. A picture spanning 10 to 50 in an area from 3 to 57 stays 10 to 50; an area
            // starting at 12 would leave 12 to 50 and fail.
            EXPECT_TRUE(intersection(b.area, b.picture) == b.picture) << which;
            for (size_t j = 0; j < buttons.size(); ++j) {
                if (j == i) continue;
                const Button& o = buttons[j];
                // Pictures drawn over each other are the drawing order's to part.
                if (overlapInside(b.picture, o.picture)) continue;
                // This holds for disabled neighbours too, since a finger aimed at a greyed button
                // must not press the one beside it.
                EXPECT_FALSE(overlapInside(b.area, o.picture))
                    << which << " reaches over the picture at " << describe(o.picture);
                if (o.pressable) {
                    EXPECT_FALSE(overlapInside(b.area, o.area))
                        << which << " overlaps the area of " << describe(o.picture);
                }
            }
        }
        // Without a pressable button the loop above would check nothing and the screen would pass,
        // so an empty list has to fail here.
        EXPECT_GT(pressable, 0) << "no button to press";
    }
}

}  // namespace
