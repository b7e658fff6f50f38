/*
 * Creates the layer through stage::createObject; its init succeeds exactly when stage::Layer's
 * does.
 */
#include "GameRound.h"

#include "stage/ref.h"

GameRound* GameRound::create() {
    return stage::createObject<GameRound>();
}

GameRound::~GameRound() = default;

bool GameRound::init() {
    return stage::Layer::init();
}
