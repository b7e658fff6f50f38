#pragma once
// The pause layer (tag 3 of the play scene): resume, restart, skills, leave through a confirmation,
// and buying props 0 to 3. The round stays frozen (game_state 2) while it is up.
#include "screens/Tags.h"
#include "stage/scene.h"
#include "widgets/ScreenParts.h"

class GamePause : public stage::Layer {
  public:
    static constexpr int kTag = tags::kBaseScreen;
    static constexpr int kGoldTag = tags::kPauseGold;
    static constexpr int kPropCountTagBase = 200;  // + prop 0..3
    static constexpr int kMainMenuTag = 300;       // resume, restart, skills, leave
    static constexpr int kBuyMenuTagBase = 301;    // + prop; the buy button inside has tag prop

    static GamePause* create();
    ~GamePause() override;
    void draw() override;
    bool init() override;
    // The layer covers the whole window: the frozen round under it is not drawn meanwhile.
    void onEnter() override;
    void onExit() override;
    // Takes the back key so that it does nothing while the round is paused.
    void keyBackClicked() override;

    void backCallback(stage::Ref* sender);
    void againCallback(stage::Ref* sender);
    void jinengCallback(stage::Ref* sender);
    void exitCallback(stage::Ref* sender);
    void buyCallback(stage::Ref* sender);

    // Every button menu (main and buy) takes touches or not: off while the leave
    // confirmation is up.
    void setMenusTouchEnabled(bool enabled);

  private:
    CoveredLayers m_covered;
};
