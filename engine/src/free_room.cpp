#include "free_room.h"

#include <algorithm>

namespace stage {

std::optional<TexelRect> findFreeRoom(int width, int height, const std::vector<TexelRect>& taken,
                                      int w, int h) {
    if (w <= 0 || h <= 0 || w > width || h > height) return std::nullopt;
    // A free place can always be moved up and left until it meets the texture's edge or
    // the texel of space beside a taken rectangle: those are the only places to try.
    std::vector<int> xs{0}, ys{0};
    for (const TexelRect& t : taken) {
        xs.push_back(t.x + t.w + 1);
        ys.push_back(t.y + t.h + 1);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    auto fits = [&](int x, int y) {
        if (x < 0 || y < 0 || x + w > width || y + h > height) return false;
        return std::none_of(taken.begin(), taken.end(), [&](const TexelRect& t) {
            // Apart by at least a texel on some side.
            return x < t.x + t.w + 1 && t.x - 1 < x + w && y < t.y + t.h + 1 && t.y - 1 < y + h;
        });
    };
    for (int y : ys)
        for (int x : xs)
            if (fits(x, y)) return TexelRect{x, y, w, h};
    return std::nullopt;
}

}  // namespace stage
