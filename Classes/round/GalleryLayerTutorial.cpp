// The first round's tutorial in the picture: the first tap brings an item of target
// slot 0 to the middle and points at it; a tap on that item finds it and leaves the
// magnifier button as the one hole in a new overlay.
#include <algorithm>
#include <vector>

#include "content/WuPin.h"
#include "content/ZwoptexUtils.h"
#include "round/GalleryLayer.h"
#include "round/GalleryLayerInternal.h"
#include "round/GameEffect.h"
#include "round/GameUI.h"
#include "stage/action.h"
#include "stage/particle_system.h"
#include "stage/sprite.h"
#include "state/GameEvents.h"
#include "widgets/ScreenParts.h"

using gallery::winSize;

namespace {

constexpr int kOverlayZ = 4;
constexpr float kPointerSeconds = 0.5f;
constexpr float kBubbleGap = 4;

// The first item, in list order, that answers target slot 0 while it is open. Lamps and
// coins have no catalogue record and answer nothing.
WuPinObject* firstItemOfSlot0() {
    const std::vector<int>& slot = common::m_vfind[0];
    if (slot[1] <= 0) return nullptr;
    for (WuPinObject* item : common::m_vWuPin) {
        const std::vector<int>* categories = categoriesOfKind(item->m_iKind);
        if (categories &&
            std::find(categories->begin(), categories->end(), slot[0]) != categories->end()) {
            return item;
        }
    }
    return nullptr;
}

}  // namespace

void GalleryLayer::tutorialTap(stage::Vec2 p) {
    if (xinId == 0) {
        pointAtFirstTarget();
        xinId = 1;
        // Nothing to point at (a data set where no item answers slot 0): the next step
        // would wait for a tap on a hint that does not exist, with the clock stopped.
        // The tutorial ends instead and the round plays on.
        if (WuPinTiShi == -1) {
            if (auto* hud = dynamic_cast<GameUI*>(gallery::hud())) {
                hud->endTutorial();
            } else {
                xinshou = false;
                common::saveGame();
            }
        }
    } else if (xinId == 1) {
        findHintedItem(p);
    }
}

void GalleryLayer::pointAtFirstTarget() {
    stage::Node* hud = gallery::hud();
    if (hud) hud->removeChildByTag(GameUI::kTutorialOverlayTag, true);
    WuPinObject* item = firstItemOfSlot0();
    if (!item) return;

    // The item to the middle of the screen, as far as the picture reaches.
    const float w = winSize().width;
    setPositionX(std::max(std::min(w / 2 - item->m_pos.x, 0.0f), leftEnd()));
    WuPinTiShi = item->m_iId;

    if (stage::Node* pointer = hud ? hud->getChildByTag(GameUI::kTutorialPointerTag) : nullptr) {
        const float x = item->m_pos.x + getPositionX();
        pointer->setPositionX(x);
        pointer->runAction(stage::MoveTo::create(kPointerSeconds, {x, item->m_pos.y}));
    }
    if (stage::ParticleSystem* glass = stage::ParticleSystem::create("fadajing.plist")) {
        glass->setPosition(item->m_pos);
        addChild(glass, 2, kHintTag);
    }
    common::saveGame();
}

void GalleryLayer::findHintedItem(stage::Vec2 p) {
    for (size_t i = 0; i < common::m_vWuPin.size(); ++i) {
        WuPinObject& item = *common::m_vWuPin[i];
        if (item.m_iId != WuPinTiShi || !isUnder(item, p)) continue;

        lowerTargets(item, 1);  // the hinted item answers slot 0, which is open
        removeHint();
        setWuPinFindRota();
        startCollect(static_cast<int>(i));
        const int seconds = 1 + skillValue(4);
        timeBonus(seconds);
        const stage::Vec2 top = itemTop(item);
        GameEffect* effect = GameEffect::show(GameEffect::kTimeGained, seconds, top.x, top.y);
        gallery::playSound("dtrue.ogg");
        GameEvents::report("found %d", item.m_iId);

        stage::Node* hud = gallery::hud();
        if (hud) {
            hud->removeChildByTag(GameUI::kTutorialPointerTag, true);
            addMagnifierOverlay(hud, effect ? effect->area() : stage::Rect());
        }
        xinId = 2;
        return;
    }
}

void GalleryLayer::addMagnifierOverlay(stage::Node* hud, const stage::Rect& keepClear) {
    stage::Layer* overlay = stage::Layer::create();
    if (!overlay) return;
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();
    // The screen darkened but for the hole over the magnifier button (row 0, column 2).
    // Open over the magnifier's button (prop 2 of the HUD's bottom bar).
    addDimming(overlay, {stage::Rect(200, 0, 100, 62)});
    if (stage::Sprite* text = sheets->getGamePlayAniFrames("xinzi2.png")) {
        // Its tail points down at the magnifier; where the find's "+N秒" would show under it,
        // the bubble moves up above the number's rise (there is room: the number starts
        // under the bubble's top, and the bubble stays under the target bar).
        text->setPosition(260, 150);
        const float halfHeight = text->getContentSize().height / 2;
        if (keepClear.size.width > 0 && text->getBoundingBox().intersects(keepClear)) {
            text->setPositionY(std::min(keepClear.maxY() + kBubbleGap + halfHeight,
                                        winSize().height - GameUI::kTopBandHeight - halfHeight));
        }
        overlay->addChild(text);
    }
    hud->addChild(overlay, kOverlayZ, GameUI::kTutorialOverlayTag);
}
