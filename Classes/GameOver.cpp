/*
 * Creates the layer through stage::createObject; init adds nothing to stage::Layer's.
 */
#include "GameOver.h"

#include "stage/ref.h"

GameOver* GameOver::create() {
    return stage::createObject<GameOver>();
}

GameOver::~GameOver() = default;

bool GameOver::init() {
    return stage::Layer::init();
}
