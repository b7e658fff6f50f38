/*
 * Creates the layer through stage::createObject, with plain stage::Layer set-up.
 */
#include "GameJiNeng.h"

#include "stage/ref.h"

GameJiNeng* GameJiNeng::create() {
    return stage::createObject<GameJiNeng>();
}

GameJiNeng::~GameJiNeng() = default;

bool GameJiNeng::init() {
    return stage::Layer::init();
}
