/*
 * Creates the layer with stage::Layer's own set-up; Callback ignores its node.
 */
#include "GameTiShi.h"

GameTiShi* GameTiShi::create() {
    return stage::createObject<GameTiShi>();
}
GameTiShi::~GameTiShi() = default;
bool GameTiShi::init() {
    return stage::Layer::init();
}
void GameTiShi::Callback(stage::Node*) {}
