// The four prop buttons of the HUD: trash can, alarm clock, magnifier, reset.
#include <algorithm>

#include "content/PropTable.h"
#include "content/SoundManager.h"
#include "content/WuPin.h"
#include "content/ZwoptexUtils.h"
#include "round/GalleryLayer.h"
#include "round/GameEffect.h"
#include "round/GameUI.h"
#include "save/common.h"
#include "screens/GameShop.h"
#include "stage/action.h"
#include "stage/particle_system.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "state/GameState.h"

namespace {

enum Prop { kTrashCan = 0, kAlarmClock = 1, kMagnifier = 2, kReset = 3 };

constexpr int kAlarmFrames = 1800;  // 30 s
// Textbooks carry tags from 100 up; the lamps' glows start at 700 + an item id.
constexpr int kLastBookTag = 699;

void playClick() {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
}

stage::Node* picture() {
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    return scene ? scene->getChildByTag(GalleryLayer::kTag) : nullptr;
}

bool answersOpenSlot(const WuPinObject& item) {
    // Lamps and coins have no catalogue record.
    if (item.m_iKind == kLampKind || item.m_iKind == kCoinKind) return false;
    if (item.m_iKind < 0 || item.m_iKind >= static_cast<int>(common::m_vAllWuPin.size())) {
        return false;
    }
    const std::vector<int>& categories = common::m_vAllWuPin[item.m_iKind]->m_vCategories;
    for (int s = 0; s < roundFindType; ++s) {
        if (common::m_vfind[s][1] > 0 && std::find(categories.begin(), categories.end(),
                                                   common::m_vfind[s][0]) != categories.end()) {
            return true;
        }
    }
    return false;
}

}  // namespace

void GameUI::endTutorial() {
    removeChildByTag(kTutorialOverlayTag, true);
    removeChildByTag(kTutorialPointerTag, true);
    // The pulse may have left the magnifier enlarged.
    if (stage::MenuItem* magnifier = propButton(kMagnifier)) magnifier->setScale(1.0f);
    xinshou = false;
    m_iNoticeDone = 1;  // the first targets were shown by the tutorial
    common::saveGame();
}

void GameUI::propCallback(stage::Ref* sender) {
    auto* button = dynamic_cast<stage::MenuItem*>(sender);
    if (!button || game_state != 1) return;
    const int prop = button->getTag() - kPropButtonTagBase;
    if (prop < kTrashCan || prop > kReset) return;
    playClick();

    if (tutorialRunning()) {
        // Only the magnifier, once the tutorial has pointed at it; that press ends it.
        if (xinId < 2 || prop != kMagnifier) return;
        endTutorial();
    }

    if (prop_num[prop] <= 0) {
        game_state = 2;
        playClick();
        if (GameShop* shop = GameShop::create()) {
            stage::Stage::instance().getRunningScene()->addChild(shop, 0, GameShop::kTag);
        }
        return;
    }
    useProp(prop, button);
    common::saveGame();
}

void GameUI::useProp(int prop, stage::MenuItem* button) {
    switch (prop) {
        case kTrashCan:
            if (isKeBen > 0) {
                consumeProp(prop, button);
                clearTextbooks();
            } else if (!getChildByTag(kBubbleTag)) {
                showBubble();  // nothing to clear, and nothing spent
            }
            break;
        case kAlarmClock:
            consumeProp(prop, button);
            GameEffect::show(GameEffect::kTimeGained, kAlarmFrames / 60, 0, 0);
            common::m_iGameTime += kAlarmFrames;
            if (static_cast<float>(common::m_iGameTime + kAlarmFrames) > gameTimeMax) {
                gameTimeMax += kAlarmFrames;
            }
            break;
        case kMagnifier:
            if (WuPinTiShi != -1) break;  // a hint is running already
            consumeProp(prop, button);
            searchWithMagnifier();
            break;
        case kReset:
            consumeProp(prop, button);
            if (stage::Node* p = picture()) p->removeChildByTag(GalleryLayer::kHintTag, true);
            setWuPinFindRota();
            UpdateFindWuPin();
            break;
        default:
            break;
    }
}

void GameUI::consumeProp(int prop, stage::MenuItem* button) {
    prop_time[prop] = PropTable::coolDownFrames();
    button->setEnabled(false);
    prop_num[prop] -= 1;
}

void GameUI::clearTextbooks() {
    // Every textbook goes, also one whose tag moved past 100 + isKeBen - 1 when a book
    // before it faded out by itself.
    if (stage::Node* p = picture()) {
        std::vector<stage::Node*> books;
        for (stage::Node* child : p->getChildren()) {
            const int tag = child->getTag();
            if (tag >= GalleryLayer::kBookTagBase && tag <= kLastBookTag) books.push_back(child);
        }
        for (stage::Node* book : books) {
            book->stopAllActions();
            p->removeChild(book, true);
        }
    }
    isKeBen = 0;
}

void GameUI::showBubble() {
    stage::Sprite* bubble = ZwoptexUtils::getInstance()->getGamePlayAniFrames("qipao.png");
    if (!bubble) return;
    bubble->setPosition(30, 50);
    bubble->setScale(0.1f);
    addChild(bubble, 4, kBubbleTag);
    bubble->runAction(stage::Sequence::create({
        stage::Spawn::create(
            {stage::MoveBy::create(0.2f, {120, 20}), stage::ScaleTo::create(0.2f, 1.0f)}),
        stage::DelayTime::create(1.5f),
        stage::FadeOut::create(0.5f),
        stage::CallFuncN::create(this, &GameUI::tishiCallback),
    }));
}

void GameUI::searchWithMagnifier() {
    stage::Node* p = picture();
    if (!p) return;
    for (size_t i = 0; i < common::m_vWuPin.size(); ++i) {
        WuPinObject* item = common::m_vWuPin[i];
        // The item spinning away is found already; it comes back as another kind.
        if (static_cast<int>(i) == dianPic) continue;
        if (!item || !answersOpenSlot(*item)) continue;
        if (stage::ParticleSystem* glass = stage::ParticleSystem::create("fadajing.plist")) {
            glass->setPosition(item->m_pos);
            p->addChild(glass, 2, GalleryLayer::kHintTag);
        }
        // Bring the item to the middle of the screen, as far as the picture reaches.
        const float w = stage::Stage::instance().getWinSize().width;
        const float x = std::clamp(w / 2 - item->m_pos.x, GalleryLayer::leftEnd(), 0.0f);
        p->setPositionX(static_cast<float>(static_cast<int>(x)));
        WuPinTiShi = item->m_iId;
        common::saveGame();
        return;
    }
    // No item answers an open slot: the prop is spent without effect.
}
