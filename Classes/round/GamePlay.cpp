#include "round/GamePlay.h"

#include <memory>

#include "content/SoundManager.h"
#include "content/ZwoptexUtils.h"
#include "round/GalleryLayer.h"
#include "round/GameUI.h"
#include "save/common.h"
#include "stage/sprite.h"
#include "stage/stage.h"
#include "stage/texture.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "widgets/ScreenParts.h"
#include "widgets/ScreenShape.h"

namespace {

// The setup layer, the picture and the HUD, created in this order because each reads
// what the one before it set (the round's rules, then the picture's items).
void addRoundLayers(stage::Scene* scene) {
    GamePlay* setup = GamePlay::create();
    if (!setup) return;
    GalleryLayer* picture = GalleryLayer::create();
    GameUI* hud = GameUI::create();
    scene->addChild(setup, 0, GamePlay::kTag);
    if (picture) scene->addChild(picture, 0, GalleryLayer::kTag);
    if (hud) scene->addChild(hud, 0, GameUI::kTag);
}

}  // namespace

stage::Scene* GamePlay::scene() {
    stage::Scene* scene = stage::Scene::create();
    if (!scene) return nullptr;
    scene->setName(kSceneName);
    addRoundLayers(scene);
    return scene;
}

GamePlay* GamePlay::create() {
    return stage::createObject<GamePlay>();
}

GamePlay::~GamePlay() = default;

bool GamePlay::init() {
    if (!stage::Layer::init()) return false;
    GamePlayInit();
    const stage::Size win = stage::Stage::instance().getWinSize();
    // The desk, as wide as the screen.
    addScreenBackground(this, "bj0.jpg", (win.width - kDesignMinWidth) / 2, 1);
    return true;
}

void GamePlay::onEnter() {
    stage::Layer::onEnter();
    stage::TextureCache::instance().purgeUnused();
    // The scene before may still be held by the step's pending releases (a round started
    // as the game launches: the menu's pictures) until the step ends: purged again then.
    stage::Stage& stage = stage::Stage::instance();
    auto hook = std::make_shared<int>(-1);
    *hook = stage.addStepEndHook([hook] {
        stage::TextureCache::instance().purgeUnused();
        stage::Stage::instance().removeStepHook(*hook);
    });
}

void GamePlay::onExit() {
    stage::Layer::onExit();
}

void GamePlay::GamePlayInit() {
    SoundManager::sharedSoundManager()->StopAllEffect();
    SoundManager::sharedSoundManager()->PlayMusic(sound_table[0], true);
    ZwoptexUtils::getInstance()->initZwoptxUtilsGamePlay();
    ZwoptexUtils::getInstance()->decodeAhead(ZwoptexUtils::Screen::Round, {"bj0.jpg"});
    game_state = 1;

    wj_time = jn_level[0] <= 0 ? 60 : skillValue(0) + 50;
    round_time = skillValue(10) + 60;
    m_iFindNum = 0;
    XSFindNum = 0;
    gameOverStarNum = 0;

    common::m_iGameTime = round_time * 60;
    roundFindType = 3;
    game_tsgk = false;
    roundFindNumMin = 1;

    switch (RoundId) {
        case 0:  // the challenge mode keeps the quota of the last chapter round
            roundFindType = 3;
            common::m_iGameTime = wj_time * 60;
            roundFindNumMax = 5;
            break;
        case 1:
            game_tsgk = roundxiao == 4 || roundxiao == 8 || roundxiao == 14;
            if (roundxiao > 8) {
                roundFindType = 2;
                roundFindNumMax = 3;
            } else {
                roundFindType = 1;
                roundFindNumMax = 2;
            }
            roundFindNum = 2;
            break;
        case 2:
            game_tsgk = roundxiao == 5 || roundxiao == 9 || roundxiao == 13;
            roundFindType = roundxiao > 2 ? 3 : 2;
            if (roundxiao <= 1) {
                roundFindNum = 2;
                roundFindNumMax = 3;
            } else if (roundxiao <= 11) {
                roundFindNum = 3;
                roundFindNumMax = 4;
            } else {
                roundFindNum = 4;
                roundFindNumMax = 4;
            }
            break;
        case 3:
            game_tsgk = roundxiao == 3 || roundxiao == 10;
            roundFindType = 3;
            roundFindNumMax = 5;
            roundFindNum = roundxiao > 7 ? 5 : 4;
            break;
        default:
            break;
    }

    // A gold round is fifteen seconds of coins, whatever the skills.
    if (game_tsgk) {
        roundFindType = 0;
        common::m_iGameTime = 900;
    }
    gameTimeMax = static_cast<float>(common::m_iGameTime);

    GameEvents::report("round %d %d gold=%d frames=%d slots=%d quota=%d", RoundId, roundxiao,
                       game_tsgk ? 1 : 0, common::m_iGameTime, roundFindType, roundFindNum);
}

void GamePlay::rebuildRoundInRunningScene() {
    stage::Scene* scene = stage::Stage::instance().getRunningScene();
    if (!scene) return;
    // The old picture leaves first and empties the round's containers; the new layers
    // then deal the round anew.
    scene->removeAllChildren(true);
    addRoundLayers(scene);
    game_state = 1;
}

void GamePlay::startRound(int chapter, int round) {
    RoundId = chapter;
    roundxiao = round;
    if (stage::Scene* scene = GamePlay::scene()) stage::Stage::instance().replaceScene(scene);
}
