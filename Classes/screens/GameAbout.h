#pragma once
// About: five lines of text (name, type, version, contact, credits).
#include "screens/Tags.h"
#include "stage/scene.h"

class GameAbout : public stage::Layer {
  public:
    static constexpr int kTag = tags::kMenuPage;

    static GameAbout* create();
    ~GameAbout() override;
    bool init() override;
    void CloseCallback(stage::Ref* sender);
};
