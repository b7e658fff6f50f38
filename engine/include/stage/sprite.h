#pragma once
// A textured quad node.
#include <string>

#include "stage/node.h"
#include "stage/render.h"
#include "stage/sprite_frame.h"

namespace stage {

class Sprite : public Node {
  public:
    static Sprite* create();  // empty, no texture
    static Sprite* create(const std::string& imageFile);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Null (and a line on stderr) when no frame has the name.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithFile(const std::string& imageFile);
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Shows another frame; the content size becomes the frame's original size.
    void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    bool isFrameDisplayed(SpriteFrame* frame) const;
    SpriteFrame* displayFrame() const;

    // Shows only `rect` (texture pixels) of the texture; the content size becomes
    // rect's size.
    void setTextureRect(const Rect& rect, bool rotated = false);
    const Rect& getTextureRect() const { return rect_; }
    Texture* getTexture() const { return texture_.get(); }
    void setTexture(Texture* texture);

    void setFlipX(bool flip) { flipX_ = flip; }
    bool isFlipX() const { return flipX_; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipY() const { return flipY_; }

    void setBlendFunc(BlendFunc b) { blend_ = b; }
    BlendFunc getBlendFunc() const { return blend_; }

    void render(RenderContext& ctx, const Transform& world) override;

    // The four corners (bl, br, tl, tr) in node space and their texture coordinates;
    // used by render() and by effects that draw a sprite's picture themselves.
    void quadCorners(Vertex out[4]) const;
    // The bottom-left corner of that quad, in node space.
    Vec2 quadOrigin() const;

    // Hit tests on the picture itself rather than its rectangle. True when the texel
    // drawn at `local` (a point in this sprite's own space) is solid by the texture's
    // alpha mask; the sheet rectangle, a frame stored turned in its sheet, trimming and
    // flips are all accounted for. False outside the drawn picture; inside it, a texture
    // without a mask (a render target) counts as solid throughout.
    bool isOpaqueAt(Vec2 local) const;
    // The same for a point in the parent's space: the sprite's position, anchor, scale and
    // rotation are undone first. A sprite scaled to nothing is never hit.
    bool isOpaqueAtParentPoint(Vec2 inParent) const;

  protected:
    Sprite();

    RefPtr<Texture> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 frameOffset_;  // trimmed picture's offset inside the content rectangle
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = BlendFunc::alpha();
};

}  // namespace stage
