#pragma once
// What a node's render() draws with. Vertices are in world design points (origin bottom
// left); the context maps them to the window. Consecutive triangles with the same
// texture and blend function go to the screen in one draw call.
#include <cstdint>

#include "stage/geometry.h"
#include "stage/ref.h"

namespace stage {

class Texture;

// The part of the design area an off-screen picture covers: whole points from the
// design area's top-left corner (one texel per point), the picture's size in texels.
struct OffscreenArea {
    int x = 0, top = 0, width = 0, height = 0;
};

struct Vertex {
    Vec2 pos;            // world design points
    Color4 color;        // multiplied with the texture
    float u = 0, v = 0;  // texture coordinates 0..1, v = 0 at the top of the image
};

// Blend factors with the usual numeric codes of particle and sheet files.
struct BlendFunc {
    static constexpr uint32_t kZero = 0, kOne = 1, kSrcColor = 0x300, kOneMinusSrcColor = 0x301,
                              kSrcAlpha = 0x302, kOneMinusSrcAlpha = 0x303, kDstAlpha = 0x304,
                              kOneMinusDstAlpha = 0x305, kDstColor = 0x306,
                              kOneMinusDstColor = 0x307;
    uint32_t src = kSrcAlpha, dst = kOneMinusSrcAlpha;
    static constexpr BlendFunc alpha() { return {kSrcAlpha, kOneMinusSrcAlpha}; }
    static constexpr BlendFunc premultiplied() { return {kOne, kOneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {kSrcAlpha, kOne}; }
    constexpr bool operator==(const BlendFunc&) const = default;
};

class RenderContext {
  public:
    virtual ~RenderContext() = default;

    // Combined opacity (0..1) and colour of the node being drawn, set by Node::visit.
    float opacity = 1.0f;
    Color3 color;

    // `texture` may be null for flat-coloured triangles.
    virtual void drawTriangles(Texture* texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount, BlendFunc blend) = 0;
    // Quad corners: bottom-left, bottom-right, top-left, top-right.
    void drawQuad(Texture* texture, const Vertex corners[4], BlendFunc blend);

    // Clip later drawing to a world-space rectangle (nested clips intersect).
    virtual void pushClip(const Rect& world) = 0;
    virtual void popClip() = 0;

    // Redirect drawing into a fresh transparent texture the size of the design area
    // (800 × 480 texels for 800 × 480 points); endOffscreen returns it (auto-released).
    virtual void beginOffscreen() = 0;
    virtual Texture* endOffscreen() = 0;
    // The same for a picture only `area` (world points) of which is drawn again: a
    // context may then make a smaller picture, covering at least `area`. Returns where
    // the picture lies; the default draws the whole design area.
    virtual OffscreenArea beginOffscreen(const Rect& area);

    // Draw calls issued so far in this frame.
    virtual int drawCalls() const = 0;
};

}  // namespace stage
