#include "stage/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "stage/asset_error.h"

namespace stage {

Sprite::Sprite() = default;

Sprite* Sprite::create() {
    Sprite* s = new Sprite();
    return finishCreate(s, s->init());
}

Sprite* Sprite::create(const std::string& imageFile) {
    Sprite* s = new Sprite();
    return finishCreate(s, s->initWithFile(imageFile));
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return createWithTexture(
        texture, Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    Sprite* s = new Sprite();
    return finishCreate(s, s->initWithTexture(texture, rect));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* s = new Sprite();
    return finishCreate(s, s->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!frame) {
        if (!assetErrorReported())
            std::fprintf(stderr, "stage: no sprite frame named %s\n", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& imageFile) {
    Texture* texture = TextureCache::instance().addImage(imageFile);
    if (!texture) return false;
    return initWithTexture(
        texture, Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture) return false;
    init();
    texture_ = texture;
    setTextureRect(rect, rotated);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    init();
    setDisplayFrame(frame);
    return true;
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_ = frame;
    texture_ = frame->getTexture();
    rect_ = frame->getRect();
    rotated_ = frame->isRotated();
    const Size original = frame->getOriginalSize();
    setContentSize(original);
    // The trimmed picture's lower-left corner inside the untrimmed rectangle.
    frameOffset_ = Vec2((original.width - rect_.size.width) / 2 + frame->getOffset().x,
                        (original.height - rect_.size.height) / 2 + frame->getOffset().y);
}

void Sprite::setSpriteFrame(const std::string& name) {
    if (SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(name))
        setDisplayFrame(frame);
    else if (!assetErrorReported())
        std::fprintf(stderr, "stage: no sprite frame named %s\n", name.c_str());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame_.get() == frame && rect_ == frame->getRect() &&
           texture_.get() == frame->getTexture();
}

SpriteFrame* Sprite::displayFrame() const {
    return frame_.get();
}

void Sprite::setTextureRect(const Rect& rect, bool rotated) {
    rect_ = rect;
    rotated_ = rotated;
    frameOffset_ = Vec2();
    setContentSize(rect.size);
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
}

Vec2 Sprite::quadOrigin() const {
    // A mirrored trimmed picture also moves to the mirrored place in its rectangle.
    Vec2 o = frameOffset_;
    if (flipX_) o.x = contentSize_.width - o.x - rect_.size.width;
    if (flipY_) o.y = contentSize_.height - o.y - rect_.size.height;
    return o;
}

void Sprite::quadCorners(Vertex out[4]) const {
    const float w = rect_.size.width, h = rect_.size.height;
    const Vec2 o = quadOrigin();
    out[0].pos = o;               // bl
    out[1].pos = o + Vec2(w, 0);  // br
    out[2].pos = o + Vec2(0, h);  // tl
    out[3].pos = o + Vec2(w, h);  // tr
    if (!texture_) return;
    const Size points = texture_->getContentSize();
    const float tw = points.width, th = points.height;
    // Texture corners of the picture's bl, br, tl, tr (v = 0 at the image's top).
    float u[4], v[4];
    if (!rotated_) {
        const float l = rect_.minX() / tw, r = (rect_.minX() + w) / tw;
        const float t = rect_.minY() / th, b = (rect_.minY() + h) / th;
        u[0] = l, v[0] = b;
        u[1] = r, v[1] = b;
        u[2] = l, v[2] = t;
        u[3] = r, v[3] = t;
    } else {
        // Stored turned 90° clockwise in an h × w rectangle: the picture's top-left is at
        // the stored top-right, its top-right at the stored bottom-right, and so on.
        const float l = rect_.minX() / tw, r = (rect_.minX() + h) / tw;
        const float t = rect_.minY() / th, b = (rect_.minY() + w) / th;
        u[0] = l, v[0] = t;  // bl
        u[1] = l, v[1] = b;  // br
        u[2] = r, v[2] = t;  // tl
        u[3] = r, v[3] = b;  // tr
    }
    int index[4] = {0, 1, 2, 3};
    if (flipX_) std::swap(index[0], index[1]), std::swap(index[2], index[3]);
    if (flipY_) std::swap(index[0], index[2]), std::swap(index[1], index[3]);
    for (int i = 0; i < 4; ++i) {
        out[i].u = u[index[i]];
        out[i].v = v[index[i]];
    }
}

void Sprite::render(RenderContext& ctx, const Transform& world) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    Vertex v[4];
    quadCorners(v);
    const Color4 c{ctx.color.r, ctx.color.g, ctx.color.b, uint8_t(ctx.opacity * 255.0f + 0.5f)};
    for (Vertex& vert : v) {
        vert.pos = world.apply(vert.pos);
        vert.color = c;
    }
    ctx.drawQuad(texture_.get(), v, blend_);
}

}  // namespace stage

namespace stage {

bool Sprite::isOpaqueAt(Vec2 local) const {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return false;
    // Where the point lies in the drawn quad, 0..1 from its bottom-left corner. Most
    // points tested miss the picture: they are turned away before the texture
    // coordinates are worked out.
    const Vec2 o = quadOrigin();
    const float fx = (local.x - o.x) / rect_.size.width;
    const float fy = (local.y - o.y) / rect_.size.height;
    if (!(fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1)) return false;
    const AlphaMask& mask = texture_->alphaMask();
    if (mask.empty()) return true;
    Vertex q[4];
    quadCorners(q);
    // The quad's texture coordinates vary linearly along its two sides, whatever the
    // frame's storage (turned, flipped): the same mapping the drawing uses.
    const float u = q[0].u + fx * (q[1].u - q[0].u) + fy * (q[2].u - q[0].u);
    const float v = q[0].v + fx * (q[1].v - q[0].v) + fy * (q[2].v - q[0].v);
    // Kept inside the frame's own texels, so the far edges do not read the neighbour's.
    const float storedW = rotated_ ? rect_.size.height : rect_.size.width;
    const float storedH = rotated_ ? rect_.size.width : rect_.size.height;
    // The frame is in points; the mask in the picture's own texels.
    const float scale = float(texture_->getScale());
    const int left = int(rect_.minX() * scale), top = int(rect_.minY() * scale);
    const int right = std::max(left, int(std::ceil((rect_.minX() + storedW) * scale)) - 1);
    const int bottom = std::max(top, int(std::ceil((rect_.minY() + storedH) * scale)) - 1);
    const int tx = std::clamp(int(std::floor(u * float(texture_->getPixelsWide()))), left, right);
    const int ty = std::clamp(int(std::floor(v * float(texture_->getPixelsHigh()))), top, bottom);
    return mask.isOpaque(tx, ty);
}

bool Sprite::isOpaqueAtParentPoint(Vec2 inParent) const {
    if (scaleX_ == 0 || scaleY_ == 0) return false;
    return isOpaqueAt(nodeToParentTransform().inverse().apply(inParent));
}

}  // namespace stage
