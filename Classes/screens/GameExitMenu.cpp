#include "screens/GameExitMenu.h"

#include "content/SoundManager.h"
#include "screens/GameMenu.h"
#include "screens/GamePause.h"
#include "screens/PopOver.h"
#include "stage/menu.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "stage/transition.h"
#include "state/GameEvents.h"
#include "widgets/ScreenParts.h"
#include "widgets/ScreenShape.h"

GameExitMenu* GameExitMenu::create() {
    return stage::createObject<GameExitMenu>();
}

GameExitMenu::~GameExitMenu() = default;

bool GameExitMenu::init() {
    if (!stage::Layer::init()) return false;
    centreOnScreen(this);
    if (!addConfirmation(this, "backMenu.png", &GameExitMenu::exit_yes, &GameExitMenu::exit_no))
        return false;

    GameEvents::report("screen leave");
    return true;
}

void GameExitMenu::exit_yes(stage::Ref*) {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
    // The round is abandoned: nothing of it is saved or paid.
    stage::Scene* menuScene = GameMenu::scene();
    if (!menuScene) return;
    if (stage::Scene* fade = stage::FadeTransition::create(kFadeSeconds, menuScene)) {
        stage::Stage::instance().replaceScene(fade);
    } else {
        stage::Stage::instance().replaceScene(menuScene);
    }
}

void GameExitMenu::exit_no(stage::Ref*) {
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    if (auto* pause = dynamic_cast<GamePause*>(scene->getChildByTag(GamePause::kTag))) {
        pause->setMenusTouchEnabled(true);
    }
    leaveFromOwnButton(this);
}
