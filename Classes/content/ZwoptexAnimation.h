/*
 * Loads, looks up and removes frames in the shared cache; the plist is not remembered, so removal
 * needs it again.
 */
#pragma once
// The holder of one loaded sprite sheet.
#include <string>

#include "stage/sprite.h"

class ZwoptexAnimation {
  public:
    virtual ~ZwoptexAnimation();
    virtual void initZwoptxAnimation(const std::string& plist);
    virtual void removeZwoptxAnimation(const std::string& plist);
    virtual stage::Sprite* getAnimFrames(const char* name);
    virtual stage::Sprite* getAniFrameWithRect(const char* name, const stage::Rect& rect);

  private:
    // Not owned; null until initZwoptxAnimation.
    stage::SpriteFrameCache* m_pCache = nullptr;
};
