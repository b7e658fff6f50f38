/*
 * Asks for confirmation before the game ends. init dims the screen and centres a box holding the
 * title and two buttons. Yes ends the stage; no gives touch back to the main menu underneath and
 * removes this layer.
 */
#include "GameExit.h"

#include "GameMenuLayer.h"
#include "MenuItemScale.h"
#include "ScreenParts.h"
#include "SoundManager.h"
#include "ZwoptexUtils.h"
#include "stage/menu.h"
#include "stage/sprite.h"
#include "stage/stage.h"

GameExit* GameExit::create() {
    return stage::createObject<GameExit>();
}

bool GameExit::init() {
    if (!stage::Layer::init()) return false;
    const float w = 800, h = 480;
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();

    addDimmingTiles(this);
    stage::Sprite* box = sheets->getJiNengAniFrames("querenkuang.png");
    if (!box) return false;
    box->setPosition(w / 2, h / 2);
    addChild(box, 0);

    stage::MenuItemSprite* yes =
        MenuItemScale::create("queding.png", "queding.png", this, &GameExit::exit_yes);
    stage::MenuItemSprite* no =
        MenuItemScale::create("quxiao.png", "quxiao.png", this, &GameExit::exit_no);
    // Both buttons must exist or init fails, whereas a missing title only leaves the box without
    // its caption.
    if (!yes || !no) return false;
    yes->setPosition(300, 50);
    no->setPosition(95, 50);
    stage::Menu* menu = stage::Menu::create({yes, no});
    // With the menu at the box's origin, the button positions 300 and 95 are measured inside the
    // box, not on the screen.
    menu->setPosition(0, 0);
    box->addChild(menu);

    if (stage::Sprite* title = sheets->getJiNengAniFrames("exitGame.png")) {
        title->setPosition(box->getContentSize().width / 2, 140);
        box->addChild(title, 0);
    }
    return true;
}

void GameExit::exit_yes(stage::Ref*) {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
    stage::Stage::instance().end();
}

void GameExit::exit_no(stage::Ref*) {
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    if (stage::Node* mainMenu = scene->getChildByTag(GameMenuLayer::kTag)) {
        // The cast gives null when the child is absent or is not a stage::Menu, and touch is then
        // left as it is.
        if (auto* menu =
                dynamic_cast<stage::Menu*>(mainMenu->getChildByTag(GameMenuLayer::kMenuTag))) {
            menu->setTouchEnabled(true);
        }
    }
    retain();  // the menu that called us is still on the call stack
    autorelease();
    removeFromParent(true);
}
