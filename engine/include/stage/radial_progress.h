#pragma once
// Shows part of a sprite's picture as a pie sweeping around a midpoint: percentage 0
// shows nothing, 100 the whole picture. Clockwise from 12 o'clock, or counter-clockwise
// when reversed. The content size is the sprite's.
#include "stage/sprite.h"

namespace stage {

class RadialProgress : public Node {
  public:
    static RadialProgress* create(Sprite* sprite);
    bool init(Sprite* sprite);

    void setPercentage(float percent);  // clamped to 0..100
    float getPercentage() const { return percent_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    // Centre of the sweep in fractions of the content size (default 0.5, 0.5).
    void setMidpoint(Vec2 midpoint) { midpoint_ = midpoint; }
    Vec2 getMidpoint() const { return midpoint_; }
    Sprite* getSprite() const { return sprite_.get(); }

    void render(RenderContext& ctx, const Transform& world) override;

  protected:
    RefPtr<Sprite> sprite_;
    float percent_ = 0;
    bool reverse_ = false;
    Vec2 midpoint_{0.5f, 0.5f};
};

}  // namespace stage
