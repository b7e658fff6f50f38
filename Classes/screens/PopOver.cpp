/*
 * Handles the opening and closing of pages laid over another screen: entering claims touches and
 * hides what lies below, exiting undoes both, and two free functions take a page out of its scene
 * from its own button.
 */
#include "screens/PopOver.h"

#include "content/SoundManager.h"
#include "screens/Tags.h"
#include "stage/stage.h"
#include "stage/touch.h"

void leaveFromOwnButton(stage::Node* screen) {
    // Retained before the removal, which drops the parent's hold and could otherwise destroy the
    // screen mid-call; autorelease gives this extra hold back later.
    screen->retain();
    screen->autorelease();
    screen->removeFromParent(true);
}

void closeOverMainMenu(stage::Node* page) {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    // A scene without a base screen skips this, and the page still closes.
    if (stage::Node* menu = scene->getChildByTag(tags::kBaseScreen)) menu->setPositionY(0);
    leaveFromOwnButton(page);
}

void FullScreenPopOver::onEnter() {
    stage::Layer::onEnter();
    stage::TouchDispatcher::instance().addTargetedDelegate(this, 1, false);
    m_covered.hideBelow(this);
}

void FullScreenPopOver::onExit() {
    m_covered.showAgain();
    stage::TouchDispatcher::instance().removeDelegate(this);
    stage::Layer::onExit();
}

bool FullScreenPopOver::touchBegan(stage::Touch* touch) {
    convertTouchToNodeSpace(touch);
    return true;
}
void FullScreenPopOver::touchMoved(stage::Touch* touch) {
    convertTouchToNodeSpace(touch);
}
void FullScreenPopOver::touchEnded(stage::Touch* touch) {
    convertTouchToNodeSpace(touch);
}
void FullScreenPopOver::touchCancelled(stage::Touch*) {}

void FullScreenPopOver::scrollViewDidScroll(stage::ScrollView*) {}
void FullScreenPopOver::scrollViewDidZoom(stage::ScrollView*) {}
