/*
 * Asks for confirmation before a round is left. init dims the screen and builds a box with a
 * question and two buttons, all placed in the box's own coordinates. Yes swaps the running scene
 * for a new menu scene; no makes the pause layer's menus touchable again and removes this layer.
 */
#include "GameExitMenu.h"

#include "GameEvents.h"
#include "GameMenu.h"
#include "GamePause.h"
#include "MenuItemScale.h"
#include "ScreenParts.h"
#include "SoundManager.h"
#include "ZwoptexUtils.h"
#include "stage/menu.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "stage/transition.h"

GameExitMenu* GameExitMenu::create() {
    return stage::createObject<GameExitMenu>();
}

GameExitMenu::~GameExitMenu() = default;

bool GameExitMenu::init() {
    if (!stage::Layer::init()) return false;
    const float w = 800, h = 480;
    ZwoptexUtils* sheets = ZwoptexUtils::getInstance();

    addDimmingTiles(this);
    stage::Sprite* box = sheets->getJiNengAniFrames("querenkuang.png");
    if (!box) return false;
    box->setPosition(w / 2, h / 2);
    addChild(box, 0);

    if (stage::Sprite* question = sheets->getJiNengAniFrames("backMenu.png")) {
        question->setPosition(box->getContentSize().width / 2, 140);
        box->addChild(question, 0);
    }
    stage::MenuItemSprite* yes =
        MenuItemScale::create("queding.png", "queding.png", this, &GameExitMenu::exit_yes);
    stage::MenuItemSprite* no =
        MenuItemScale::create("quxiao.png", "quxiao.png", this, &GameExitMenu::exit_no);
    // Checked before the menu is built, so the box never shows with only one of its answers.
    if (!yes || !no) return false;
    yes->setPosition(300, 50);
    no->setPosition(95, 50);
    stage::Menu* menu = stage::Menu::create({yes, no});
    menu->setPosition(0, 0);
    box->addChild(menu);

    // Reported last, so a listener hears of the screen only when init has succeeded.
    GameEvents::report("screen leave");
    return true;
}

void GameExitMenu::exit_yes(stage::Ref*) {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
    // The round is abandoned: nothing of it is saved or paid.
    stage::Scene* menuScene = GameMenu::scene();
    // The menu scene is made before anything is replaced, so a failure here leaves the round and
    // this box on screen.
    if (!menuScene) return;
    if (stage::Scene* fade = stage::FadeTransition::create(kFadeSeconds, menuScene)) {
        stage::Stage::instance().replaceScene(fade);
    } else {
        // Without a fade object the change still happens, only at once.
        stage::Stage::instance().replaceScene(menuScene);
    }
}

void GameExitMenu::exit_no(stage::Ref*) {
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    // If no GamePause carries the tag in the running scene, only the removal below takes place.
    if (auto* pause = dynamic_cast<GamePause*>(scene->getChildByTag(GamePause::kTag))) {
        pause->setMenusTouchEnabled(true);
    }
    retain();  // the menu that called us is still on the call stack
    autorelease();
    removeFromParent(true);
}
