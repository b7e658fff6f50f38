#pragma once
// The game's screen in design points: 480 high, as wide as the screen's shape asks from
// 5:3 to 20:9. Screens lay themselves out by the width of the screen being built.
#include "stage/node.h"
#include "stage/stage.h"

constexpr float kDesignHeight = 480;
constexpr float kDesignMinWidth = 800;   // 5:3
constexpr float kDesignMaxWidth = 1067;  // 20:9, the widest phones

// The width in design points of the screen being built now.
inline float screenWidth() {
    return stage::Stage::instance().getWinSize().width;
}

// How much wider than the narrowest screen this one is.
inline float extraWidth() {
    return screenWidth() - kDesignMinWidth;
}

// A screen laid out on the 800 points of the narrowest screen stays in the middle of a
// wider one: its layer moves right by half the extra width. What must reach the screen's
// edges in it (backgrounds, dimming) reaches from screenLeftIn() to screenRightIn().
inline void centreOnScreen(stage::Node* screen) {
    screen->setPositionX(extraWidth() / 2);
}
inline float screenLeftIn() {
    return -extraWidth() / 2;
}
inline float screenRightIn() {
    return kDesignMinWidth + extraWidth() / 2;
}
