/*
 * Creates the layer through stage::createObject, with init passed on to stage::Layer.
 */
#include "GameXuanGuan.h"

#include "stage/ref.h"

GameXuanGuan* GameXuanGuan::create() {
    return stage::createObject<GameXuanGuan>();
}

GameXuanGuan::~GameXuanGuan() = default;

bool GameXuanGuan::init() {
    return stage::Layer::init();
}
