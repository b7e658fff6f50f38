/*
 * Creates the layer through stage::createObject, leaving init to stage::Layer.
 */
#include "GamePause.h"

#include "stage/ref.h"

GamePause* GamePause::create() {
    return stage::createObject<GamePause>();
}

GamePause::~GamePause() = default;

bool GamePause::init() {
    return stage::Layer::init();
}
