#pragma once
// Small helpers shared by the picture layer's source files.
#include "content/SoundManager.h"
#include "save/common.h"
#include "screens/Tags.h"
#include "stage/scene.h"
#include "stage/stage.h"
#include "state/GameState.h"

namespace gallery {

inline stage::Size winSize() {
    return stage::Stage::instance().getWinSize();
}

inline void playSound(const char* file) {
    SoundManager::sharedSoundManager()->PlayEffect(file, false);
}

// The HUD in the running scene; null when there is none.
inline stage::Node* hud() {
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    return scene ? scene->getChildByTag(tags::kHud) : nullptr;
}

}  // namespace gallery
