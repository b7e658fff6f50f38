#pragma once
// The skills screen (tag 4): eleven skills raised with gold, opened from the pause layer and the
// round result.
#include "stage/scene.h"

class GameJiNeng : public stage::Layer {
  public:
    static constexpr int kTag = 4;

    static GameJiNeng* create();
    ~GameJiNeng() override;
    bool init() override;
};
