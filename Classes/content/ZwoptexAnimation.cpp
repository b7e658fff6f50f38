/*
 * Loads a sheet's frames into the shared SpriteFrameCache and makes sprites from them. Destroying
 * the object leaves the frames in that cache until removeZwoptxAnimation is called.
 */
#include "content/ZwoptexAnimation.h"

#include "stage/sprite_frame.h"

ZwoptexAnimation::~ZwoptexAnimation() = default;

void ZwoptexAnimation::initZwoptxAnimation(const std::string& plist) {
    m_pCache = &stage::SpriteFrameCache::instance();
    m_pCache->addSpriteFramesWithFile(plist);
}

void ZwoptexAnimation::removeZwoptxAnimation(const std::string& plist) {
    stage::SpriteFrameCache::instance().removeSpriteFramesFromFile(plist);
}

stage::Sprite* ZwoptexAnimation::getAnimFrames(const char* name) {
    return stage::Sprite::createWithSpriteFrameName(name);
}

stage::Sprite* ZwoptexAnimation::getAniFrameWithRect(const char* name, const stage::Rect& rect) {
    // Without an earlier initZwoptxAnimation the shared cache is used directly.
    stage::SpriteFrameCache& cache = m_pCache ? *m_pCache : stage::SpriteFrameCache::instance();
    stage::SpriteFrame* frame = cache.getSpriteFrameByName(name);
    if (!frame) return nullptr;
    // The frame supplies only its texture; rect is passed on unchanged.
    return stage::Sprite::createWithTexture(frame->getTexture(), rect);
}
