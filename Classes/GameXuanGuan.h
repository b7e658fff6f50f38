#pragma once
// The chapter select (tag 1 of the menu scene): five cards slid by swipes; the centred card enters
// the challenge mode or an open chapter.
#include "stage/scene.h"

class GameXuanGuan : public stage::Layer {
  public:
    static constexpr int kTag = 1;

    static GameXuanGuan* create();
    ~GameXuanGuan() override;
    bool init() override;
};
