#pragma once
// The pause layer (tag 3 of the play scene): resume, restart, skills, leave through a confirmation,
// and buying props 0 to 3.
#include "stage/scene.h"

class GamePause : public stage::Layer {
  public:
    static constexpr int kTag = 3;

    static GamePause* create();
    ~GamePause() override;
    bool init() override;
};
