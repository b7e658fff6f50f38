/*
 * Creates the HUD layer with stage::Layer's set-up alone. Its drawing, target, back-key and button
 * handlers return at once and change no shared state.
 */
#include "GameUI.h"

GameUI* GameUI::create() {
    return stage::createObject<GameUI>();
}
GameUI::~GameUI() = default;
void GameUI::draw() {}
bool GameUI::init() {
    return stage::Layer::init();
}
void GameUI::setFindWuPin(int) {}
void GameUI::setWuPinFindRota() {}
void GameUI::UpdateFindWuPin() {}
void GameUI::keyBackClicked() {}
void GameUI::propCallback(stage::Ref*) {}
void GameUI::shopCallback(stage::Ref*) {}
void GameUI::menuCloseCallback(stage::Ref*) {}
void GameUI::tishiCallback(stage::Node*) {}
