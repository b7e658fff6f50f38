#include "screens/GameExit.h"

#include "content/SoundManager.h"
#include "screens/GameMenuLayer.h"
#include "screens/PopOver.h"
#include "stage/menu.h"
#include "stage/stage.h"
#include "state/GameEvents.h"
#include "widgets/ScreenParts.h"
#include "widgets/ScreenShape.h"

GameExit* GameExit::create() {
    return stage::createObject<GameExit>();
}

bool GameExit::init() {
    if (!stage::Layer::init()) return false;
    centreOnScreen(this);
    if (!addConfirmation(this, "exitGame.png", &GameExit::exit_yes, &GameExit::exit_no))
        return false;
    GameEvents::report("screen exit");
    return true;
}

void GameExit::exit_yes(stage::Ref*) {
    SoundManager::sharedSoundManager()->PlayEffect(sound_table[3], false);
    stage::Stage::instance().end();
}

void GameExit::exit_no(stage::Ref*) {
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    if (stage::Node* mainMenu = scene->getChildByTag(GameMenuLayer::kTag)) {
        if (auto* menu =
                dynamic_cast<stage::Menu*>(mainMenu->getChildByTag(GameMenuLayer::kMenuTag))) {
            menu->setTouchEnabled(true);
        }
    }
    leaveFromOwnButton(this);
}
