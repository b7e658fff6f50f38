/*
 * Builds the menu scene and sets up the global game state behind it. Creating the root layer
 * resets the globals and loads the save over them; only then can the menu layer be created,
 * because its init compares today's date with the loaded one. That check may raise fristdl, which
 * scene() clears again as it puts up the reward screen.
 */
#include "screens/GameMenu.h"

#include "content/SoundManager.h"
#include "content/ZwoptexUtils.h"
#include "save/common.h"
#include "screens/GameMenuLayer.h"
#include "screens/Gamedl.h"
#include "stage/stage.h"
#include "stage/texture.h"
#include "state/GameState.h"

stage::Scene* GameMenu::scene() {
    stage::Scene* scene = stage::Scene::create();
    if (!scene) return nullptr;
    scene->setName(kSceneName);

    ZwoptexUtils::getInstance()->initZwoptxUtilsMenu();
    ZwoptexUtils::getInstance()->decodeAhead(ZwoptexUtils::Screen::Menu, {"fm.jpg"});
    GameMenu* root = GameMenu::create();
    GameMenuLayer* menu = root ? GameMenuLayer::create() : nullptr;
    if (!root) return scene;

    scene->addChild(root);
    if (menu) scene->addChild(menu, 0, GameMenuLayer::kTag);

    if (fristdl) {
        // A new calendar day: save before showing its reward screen, so the reward is
        // not granted again if the game stops now.
        fristdl = false;
        common::saveGame(common::SaveUrgency::AtOnce);
        // Parked one screen height down rather than removed, so the menu stays in the scene while
        // the reward shows.
        if (menu) menu->setPositionY(-stage::Stage::instance().getWinSize().height);
        if (Gamedl* reward = Gamedl::create()) scene->addChild(reward, 0, Gamedl::kTag);
    }
    return scene;
}

GameMenu* GameMenu::create() {
    return stage::createObject<GameMenu>();
}

bool GameMenu::init() {
    if (!stage::Layer::init()) return false;
    gameInit();
    SoundManager::sharedSoundManager()->StopAllEffect();
    SoundManager::sharedSoundManager()->PlayMusic(sound_table[0], true);
    return true;
}

void GameMenu::gameInit() {
    game_state = 0;
    xinId = 0;
    xinshou = true;
    RoundIDMax = 1;
    for (int& m : RoundMax) m = 1;
    for (int& p : prop_num) p = 2;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 15; ++j) {
            const int n = i * 15 + j;
            roundstar[n] = 0;
            // Neither 0 nor -1 reads as a cooling stamp: GameOver::nextGoldRoundCooling wants one
            // above 0.
            m_lTime[n] = isGoldRoundIndex(n) ? 0 : -1;
        }
    }
    for (int k = 0; k <= 10; ++k) {
        jn_xs[k] = k == 0 ? 20 : (k == 1 || k == 2) ? 10 : k == 10 ? 5 : 1;
    }
    for (int& g : dl_gold) g = 0;
    // No real date equals 0/0/0, so without a stored date the menu layer finds a new day and
    // starts the run at 1.
    dl_year = dl_month = dl_day = 0;
    // Has to come last, or the defaults would overwrite the loaded values.
    common::loadGameData(kSaveFile);
}

void GameMenu::onEnter() {
    stage::Layer::onEnter();
    stage::TextureCache::instance().purgeUnused();
}

void GameMenu::onExit() {
    stage::Layer::onExit();
}
