#pragma once
// A floating gain or loss (gold, seconds gained, seconds lost): a number and an icon
// over the item that caused it or in the middle of the screen, rising 30 points while it
// fades; it removes itself after 1 s.
#include "stage/scene.h"

class GameEffect : public stage::Layer {
  public:
    enum Type { kGold = 1, kTimeGained = 2, kTimeLost = 3 };

    static GameEffect* create();
    ~GameEffect() override;
    bool init() override;
    virtual void setEffect(int type, int value, float x, float y);
    virtual void CallBack(stage::Node* node);
    // Where the effect shows in its layer's space from start to end: its number and icon as
    // first placed, with the height of their rise.
    stage::Rect area() const;

    // Makes an effect, tags it with effectNum and adds it to the running scene: what
    // every caller does.
    static GameEffect* show(int type, int value, float x, float y);
};
