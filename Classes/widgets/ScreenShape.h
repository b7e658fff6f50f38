#pragma once
// The game's screen in design points: 480 high, as wide as the screen's shape asks from
// 5:3 to 20:9. Screens lay themselves out by the width of the screen being built.
#include "stage/stage.h"

constexpr float kDesignHeight = 480;
constexpr float kDesignMinWidth = 800;   // 5:3
constexpr float kDesignMaxWidth = 1067;  // 20:9, the widest phones

// The width in design points of the screen being built now.
inline float screenWidth() {
    return stage::Stage::instance().getWinSize().width;
}

// How much wider than the narrowest screen this one is: what a layout made for 800 points
// moves by to stay centred is half of it.
inline float extraWidth() {
    return screenWidth() - kDesignMinWidth;
}
