/*
 * Creates the effect layer with plain stage::Layer set-up; setEffect and CallBack do nothing, and
 * show returns null whatever it is given.
 */
#include "GameEffect.h"

GameEffect* GameEffect::create() {
    return stage::createObject<GameEffect>();
}
GameEffect::~GameEffect() = default;
bool GameEffect::init() {
    return stage::Layer::init();
}
void GameEffect::setEffect(int, int, float, float) {}
void GameEffect::CallBack(stage::Node*) {}
GameEffect* GameEffect::show(int, int, float, float) {
    return nullptr;
}
