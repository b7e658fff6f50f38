#pragma once
// The exit confirmation over the main menu: confirm ends the application, cancel gives
// the main menu its touches back.
#include "screens/Tags.h"
#include "stage/scene.h"

class GameExit : public stage::Layer {
  public:
    static constexpr int kTag = tags::kPopOver;

    static GameExit* create();
    bool init() override;
    void exit_yes(stage::Ref* sender);
    void exit_no(stage::Ref* sender);
};
