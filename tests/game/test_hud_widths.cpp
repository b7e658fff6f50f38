// The HUD on screens of every width the game takes, 800 (5:3), 853 (16:9) and 1067 (20:9)
// points: every piece inside the screen, the bars from edge to edge, the pieces that sit
// at the edges at their distances from them, and no piece over another.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_harness.h"
#include "round/GameUI.h"
#include "screens/Tags.h"
#include "sdl/sdl_display.h"
#include "stage/menu.h"
#include "stage/sprite.h"
#include "stage/sprite_frame.h"
#include "stage/stage.h"

namespace {

struct Piece {
    std::string name;
    stage::Rect box;  // in the HUD's points, which are the screen's
};

bool shows(const stage::Node* node, const char* frame) {
    auto* sprite = dynamic_cast<const stage::Sprite*>(node);
    stage::SpriteFrame* f = stage::SpriteFrameCache::instance().getSpriteFrameByName(frame);
    return sprite && f && sprite->isFrameDisplayed(f);
}

// The HUD's plates and buttons, each a piece of its own that nothing else may cover.
std::vector<Piece> platesAndButtons(GameUI* hud) {
    std::vector<Piece> pieces;
    for (stage::Node* child : hud->getChildren()) {
        for (const char* frame : {"numd.png", "rdb.png", "goldk.png", "jnd.png"})
            if (shows(child, frame)) pieces.push_back({frame, child->getBoundingBox()});
        // A button shows its picture as a child of its item.
        if (dynamic_cast<stage::Menu*>(child))
            for (stage::Node* item : child->getChildren())
                for (const char* frame : {"shop.png", "pause.png"}) {
                    const auto& pictures = item->getChildren();
                    if (std::any_of(pictures.begin(), pictures.end(),
                                    [&](stage::Node* p) { return shows(p, frame); }))
                        pieces.push_back({frame, item->getBoundingBox()});
                }
    }
    return pieces;
}

class HudWidths : public ::testing::TestWithParam<int> {};

TEST_P(HudWidths, EveryPieceIsInsideTheScreenAndNoneLiesOverAnother) {
    const int width = GetParam();
    GameHarness game;
    SDL_SetWindowSize(stage::sdl::window(), width, 480);
    game.startRound(1, 2);
    game.step(2);
    ASSERT_EQ(stage::Stage::instance().getWinSize(), stage::Size(float(width), 480));
    auto* hud = game.find<GameUI>({tags::kHud});
    ASSERT_NE(hud, nullptr);

    const std::vector<Piece> pieces = platesAndButtons(hud);
    ASSERT_EQ(pieces.size(), 3u + 1 + 1 + 4 + 2)
        << "slot frames, round plate, gold, props, buttons";
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.name);
        // The gold frame and the pause button reach a few points below the screen's edge
        // by design; sideways nothing leaves it.
        EXPECT_GE(p.box.minX(), 0);
        EXPECT_LE(p.box.maxX(), float(width));
        EXPECT_GE(p.box.minY(), -5);
        EXPECT_LE(p.box.maxY(), 480);
    }
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            const stage::Rect& a = pieces[i].box;
            const stage::Rect& b = pieces[j].box;
            const bool overlap = a.minX() < b.maxX() && b.minX() < a.maxX() &&
                                 a.minY() < b.maxY() && b.minY() < a.maxY();
            EXPECT_FALSE(overlap) << pieces[i].name << " and " << pieces[j].name;
        }
    // The pieces at the right edge keep their distances to it; those at the left stay.
    const std::pair<const char*, float> fromRight[] = {
        {"rdb.png", 80}, {"goldk.png", 120}, {"pause.png", 2}, {"shop.png", 0}};
    for (const Piece& p : pieces)
        for (const auto& [name, distance] : fromRight) {
            if (p.name == name) {
                EXPECT_NEAR(p.box.maxX(), float(width) - distance, 1) << name;
            }
        }
    float leftmostSlot = float(width), leftmostProp = float(width);
    for (const Piece& p : pieces) {
        if (p.name == "numd.png") leftmostSlot = std::min(leftmostSlot, p.box.minX());
        if (p.name == "jnd.png") leftmostProp = std::min(leftmostProp, p.box.minX());
    }
    EXPECT_NEAR(leftmostSlot, 2, 1) << "the slots stay at the left edge";
    EXPECT_NEAR(leftmostProp, 2, 1) << "so do the props";
    // The bars span the screen.
    for (stage::Node* child : hud->getChildren()) {
        const stage::Rect box = child->getBoundingBox();
        if (box.size.height >= 56 && box.size.height <= 64 && child->getZOrder() == 0) {
            EXPECT_FLOAT_EQ(box.minX(), 0);
            EXPECT_FLOAT_EQ(box.maxX(), float(width));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenWidths, HudWidths, ::testing::Values(800, 853, 1067));

}  // namespace
