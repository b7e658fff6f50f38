/*
 * Creates the layer through stage::createObject and relies on stage::Layer's init alone.
 */
#include "GameShop.h"

#include "stage/ref.h"

GameShop* GameShop::create() {
    return stage::createObject<GameShop>();
}

GameShop::~GameShop() = default;

bool GameShop::init() {
    return stage::Layer::init();
}
