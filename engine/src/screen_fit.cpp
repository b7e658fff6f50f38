// Where the design area sits on a window (see screen_fit.h).
#include "screen_fit.h"

#include <algorithm>
#include <cmath>

namespace stage {

float widthForShape(int outW, int outH, float height, float minWidth, float maxWidth) {
    if (outW <= 0 || outH <= 0 || height <= 0) return minWidth;
    const float wide = std::round(height * float(outW) / float(outH));
    // std::clamp needs low <= high, so minWidth wins over a smaller maxWidth.
    return std::clamp(wide, minWidth, std::max(minWidth, maxWidth));
}

FitBox fitDesign(int outW, int outH, Size design) {
    if (outW <= 0 || outH <= 0 || design.width <= 0 || design.height <= 0)
        return {0, 0, outW, outH};
    // The tighter side sets the scale: 480 × 320 on 1000 × 600 gives 1.875, so a 900 × 600 box at
    // x = 50.
    const double scale = std::min(double(outW) / design.width, double(outH) / design.height);
    int w = int(std::lround(design.width * scale));
    int h = int(std::lround(design.height * scale));
    if (std::abs(w - outW) <= 1) w = outW;
    if (std::abs(h - outH) <= 1) h = outH;
    // On a very thin window a side can round to 0; it keeps one pixel.
    w = std::clamp(w, 1, outW);
    h = std::clamp(h, 1, outH);
    return FitBox{(outW - w) / 2, (outH - h) / 2, w, h};
}

}  // namespace stage
