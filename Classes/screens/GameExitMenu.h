#pragma once
// The leave-round confirmation over the pause layer (tag 4 of the play scene): confirm fades to
// the main menu and abandons the round, cancel gives the pause layer its buttons back.
#include "screens/Tags.h"
#include "stage/scene.h"

class GameExitMenu : public stage::Layer {
  public:
    static constexpr int kTag = tags::kPopOver;
    static constexpr float kFadeSeconds = 1.2f;

    static GameExitMenu* create();
    ~GameExitMenu() override;
    bool init() override;

    void exit_yes(stage::Ref* sender);
    void exit_no(stage::Ref* sender);
};
