#pragma once
// The leave-round confirmation over the pause layer (tag 4 of the play scene).
#include "stage/scene.h"

class GameExitMenu : public stage::Layer {
  public:
    static constexpr int kTag = 4;

    static GameExitMenu* create();
    ~GameExitMenu() override;
    bool init() override;
};
