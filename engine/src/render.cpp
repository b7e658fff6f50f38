#include "stage/render.h"

#include "stage/stage.h"

namespace stage {

void RenderContext::drawQuad(Texture* texture, const Vertex corners[4], BlendFunc blend) {
    // bl, br, tl, tr → two triangles sharing the diagonal br–tl.
    static constexpr int kIndices[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(texture, corners, 4, kIndices, 6, blend);
}

OffscreenArea RenderContext::beginOffscreen(const Rect&) {
    beginOffscreen();
    const Size win = Stage::instance().getWinSize();
    return OffscreenArea{0, 0, int(win.width), int(win.height)};
}

}  // namespace stage
