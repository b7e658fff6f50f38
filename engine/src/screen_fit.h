#pragma once
// Where the design area sits on a window: its width follows the window's shape within the
// widths the game allows, and beyond those shapes it is fitted whole with bands. Plain
// arithmetic, shared by the drawing, the read-back and the mapping of touches.
#include "stage/geometry.h"

namespace stage {

// The design area's pixels on a window of outW × outH pixels, origin top left.
struct FitBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool fillsWindow(int outW, int outH) const {
        return x == 0 && y == 0 && width == outW && height == outH;
    }
    bool operator==(const FitBox& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// The design width for a window of outW × outH pixels: `height` points high, as wide as the
// window's shape asks, between minWidth and maxWidth, in whole points. A window with no
// size yet keeps minWidth.
float widthForShape(int outW, int outH, float height, float minWidth, float maxWidth);

// The largest box of the design's shape inside the window, centred. A box within a pixel
// of the window's size on one side takes that side whole: a design width in whole points
// differs from the window's shape by less than a pixel, and a pixel's band would show.
FitBox fitDesign(int outW, int outH, Size design);

}  // namespace stage
