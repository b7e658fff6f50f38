// Pictures made wider without stretching (see WideStrip.h).
#include "widgets/WideStrip.h"

#include <algorithm>
#include <cmath>

stage::Node* widenPicture(stage::Sprite* picture, float width, bool opaque) {
    if (!picture || !picture->getTexture()) return picture;
    const stage::Size size = picture->getContentSize();
    const stage::Rect rect = picture->getTextureRect();
    const stage::SpriteFrame* frame = picture->displayFrame();
    const bool whole = !frame || (!frame->isRotated() && frame->getOriginalSize() == size);
    if (width <= size.width || size.width < 2 || rect.size.width <= 0 || !whole) return picture;
    // Texture pixels a point (more than one in a sheet drawn for dense screens).
    const float k = rect.size.width / size.width;

    stage::Node* strip = stage::Node::create();
    strip->setContentSize(stage::Size(width, size.height));
    stage::Texture* texture = picture->getTexture();
    // A piece of the picture from x0, w points wide, with its left edge at `at`.
    auto addPiece = [&](float x0, float w, float at) {
        const stage::Rect part(rect.origin.x + x0 * k, rect.origin.y, w * k, rect.size.height);
        if (stage::Sprite* piece = stage::Sprite::createWithTexture(texture, part)) {
            piece->setScale(1 / k);
            piece->setAnchorPoint({0, 0});
            piece->setPosition(at, 0);
            piece->setBlendFunc(picture->getBlendFunc());
            strip->addChild(piece);
        }
    };
    const float half = std::floor(size.width / 2);
    const float gapEnd = width - (size.width - half);
    // The middle first, copied from the picture's own middle as often as the gap needs.
    // An opaque picture's copies reach a point under their neighbours and on under the
    // right half to a point past the end, all drawn over them: where a join or the end
    // falls between two device pixels, no gap opens there.
    const float overlap = opaque ? 1 : 0;
    const float from = half - overlap, to = opaque ? width + overlap : gapEnd;
    for (float at = from; at < to;) {
        const float w = std::min(to - at, size.width - from);
        addPiece(from, w, at);
        at += std::max(1.0f, w - overlap);
    }
    addPiece(0, half, 0);
    addPiece(half, size.width - half, gapEnd);
    return strip;
}
