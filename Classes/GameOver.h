#pragma once
// The round result (tag 3 of the play scene): stars or the challenge record, the gold reward
// counted up, the gold round's stamp, the chapter-unlock message, and again / next / shop / skills
// / close.
#include "stage/scene.h"

class GameOver : public stage::Layer {
  public:
    static constexpr int kTag = 3;

    static GameOver* create();
    ~GameOver() override;
    bool init() override;
};
