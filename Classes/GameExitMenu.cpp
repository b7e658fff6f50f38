#include "GameExitMenu.h"

#include "stage/ref.h"

GameExitMenu* GameExitMenu::create() {
    return stage::createObject<GameExitMenu>();
}

GameExitMenu::~GameExitMenu() = default;

bool GameExitMenu::init() {
    return stage::Layer::init();
}
