#pragma once
// The menu scene's invisible root layer: resets the game state to fresh-game values,
// loads the save over it and starts the music. GameMenu::scene() builds the whole menu
// scene (root layer, main menu, and the daily reward on a new day).
#include "save/common.h"
#include "stage/scene.h"

class GameMenu : public stage::Layer {
  public:
    static constexpr const char* kSceneName = "menu";
    static constexpr const char* kSaveFile = common::kSaveFile;

    static stage::Scene* scene();
    static GameMenu* create();
    bool init() override;
    // Fresh-game values, then the save file loaded over them.
    static void gameInit();

    // Drops the pictures nobody shows any more: the scene before has gone by now (while
    // it leaves, its own sprites still hold its pictures).
    void onEnter() override;
    void onExit() override;
};
