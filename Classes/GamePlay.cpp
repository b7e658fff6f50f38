/*
 * Supplies the named play scene and the GamePlay layer, whose init, onEnter and onExit pass
 * straight to stage::Layer.
 */
#include "GamePlay.h"

#include "GalleryLayer.h"
#include "GameUI.h"
#include "stage/stage.h"

// The scene is returned with its name set and no children added; callers must expect null when it
// cannot be created.
stage::Scene* GamePlay::scene() {
    stage::Scene* scene = stage::Scene::create();
    if (!scene) return nullptr;
    scene->setName(kSceneName);
    return scene;
}

GamePlay* GamePlay::create() {
    return stage::createObject<GamePlay>();
}

GamePlay::~GamePlay() = default;

bool GamePlay::init() {
    return stage::Layer::init();
}

void GamePlay::onEnter() {
    stage::Layer::onEnter();
}

void GamePlay::onExit() {
    stage::Layer::onExit();
}

void GamePlay::GamePlayInit() {}

void GamePlay::rebuildRoundInRunningScene() {}

void GamePlay::startRound(int, int) {}
