#pragma once
// A small scene that shows the engine working until the game's own launch exists:
// sprites from a sheet that move, turn, scale and fade, and a button that reacts to a tap.
#include "stage/application.h"

class EngineDemo : public stage::ApplicationDelegate {
  public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
