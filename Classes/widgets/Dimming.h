#pragma once
// The dimming behind the modal layers and the tutorial: the whole screen darkened as one
// piece, but for the holes a tutorial keeps open. Drawn as flat rectangles that meet edge
// to edge, so no line shows where they meet at any scale (tiles of a picture would show
// their edges when scaled by a fraction).
#include <vector>

#include "stage/node.h"

class Dimming : public stage::Node {
  public:
    // The colour of the dimming: black at 150 of 255.
    static constexpr stage::Color4 kColour{0, 0, 0, 150};

    // Covers the screen being built (its width, 480 high) from x = left less `holes`, in
    // the parent's points.
    static Dimming* create(const std::vector<stage::Rect>& holes = {}, float left = 0);
    bool initWithHoles(const std::vector<stage::Rect>& holes, float left);
    void render(stage::RenderContext& ctx, const stage::Transform& world) override;

    // The rectangles drawn (in its own points), bottom to top and left to right in each band.
    const std::vector<stage::Rect>& pieces() const { return m_pieces; }
    // Whether the point (in the parent's points) is darkened.
    bool covers(stage::Vec2 inParent) const;

  private:
    std::vector<stage::Rect> m_pieces;
};
