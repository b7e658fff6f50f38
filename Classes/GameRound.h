#pragma once
// The round select (tag 2 of the menu scene): the fifteen rounds of a chapter with locks, stars and
// gold-round cool-downs.
#include "stage/scene.h"

class GameRound : public stage::Layer {
  public:
    static constexpr int kTag = 2;

    static GameRound* create();
    ~GameRound() override;
    bool init() override;
};
