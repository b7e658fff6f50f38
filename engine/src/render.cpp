#include "stage/render.h"

namespace stage {

void RenderContext::drawQuad(Texture* texture, const Vertex corners[4], BlendFunc blend) {
    // bl, br, tl, tr → two triangles sharing the diagonal br–tl.
    static constexpr int kIndices[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(texture, corners, 4, kIndices, 6, blend);
}

}  // namespace stage
