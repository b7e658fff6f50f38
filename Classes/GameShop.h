#pragma once
// The shop (tag 5): the owned props and a scrolling list that sells props 0 to 3 for gold; opened
// from the HUD, an empty prop button and the round result.
#include "stage/scene.h"

class GameShop : public stage::Layer {
  public:
    static constexpr int kTag = 5;

    static GameShop* create();
    ~GameShop() override;
    bool init() override;
};
