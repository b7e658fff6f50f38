#pragma once
// The target notice (tag 5 of the play scene): slides down with the slots marked in
// m_iTiShiNum (or, in a gold round, the call to tap the coins), then slides away and
// removes itself.
#include "screens/Tags.h"
#include "stage/atlas_label.h"
#include "stage/label.h"
#include "stage/scene.h"

class GameTiShi : public stage::Layer {
  public:
    static constexpr int kTag = tags::kTargetNotice;

    static GameTiShi* create();
    ~GameTiShi() override;
    bool init() override;
    virtual void Callback(stage::Node* node);

  private:
    stage::AtlasLabel* m_pCountLabel[3] = {};
    stage::Label* m_pNameLabel[3] = {};
};
