#pragma once
// The exit confirmation over the main menu: confirm ends the application, cancel gives
// the main menu its touches back.
#include "stage/scene.h"

class GameExit : public stage::Layer {
  public:
    static constexpr int kTag = 4;  // in the menu scene

    static GameExit* create();
    bool init() override;
    void exit_yes(stage::Ref* sender);
    void exit_no(stage::Ref* sender);
};
