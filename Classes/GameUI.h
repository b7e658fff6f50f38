#pragma once
// The HUD over the picture (tag 2 of the play scene): time bar and clock, target slots,
// round or challenge numbers, gold, the four prop buttons with counts and cool-down
// covers, shop and pause buttons, the last-ten-seconds glow, the tutorial overlay. Its
// frame runs the round: targets, announcements, clock, victory and time-over.
#include "stage/menu.h"
#include "stage/scene.h"

namespace stage {
class Label;
class Sprite;
}  // namespace stage

class GameUI : public stage::Layer {
  public:
    static constexpr int kTag = 2;
    static constexpr int kGoldTag = 100;
    static constexpr int kPropCountTagBase = 200;    // + prop 0..3
    static constexpr int kTargetCountTagBase = 300;  // + slot 0..2
    static constexpr int kPropButtonTagBase = 400;   // + prop, inside its menu
    static constexpr int kPropMenuTagBase = 500;     // + prop
    static constexpr int kTutorialOverlayTag = 600;
    static constexpr int kTutorialPointerTag = 601;
    static constexpr int kChallengeCountTag = 602;
    static constexpr int kClockTag = 603;
    static constexpr int kBubbleTag = 800;

    static GameUI* create();
    ~GameUI() override;
    void draw() override;
    bool init() override;
    virtual void setFindWuPin(int slot);
    virtual void setWuPinFindRota();
    virtual void UpdateFindWuPin();
    void keyBackClicked() override;

    void propCallback(stage::Ref* sender);
    void shopCallback(stage::Ref* sender);
    void menuCloseCallback(stage::Ref* sender);
    void tishiCallback(stage::Node* node);

  private:
    stage::Label* m_pTargetName[3] = {};
    stage::Sprite* m_pPropCover[4] = {};
    stage::Sprite* m_pTimeBar = nullptr;
    stage::Sprite* m_pTimeOverTop = nullptr;
    stage::Sprite* m_pTimeOverBottom = nullptr;
    int m_iBlinkWait = 0;
    int m_iNoticeDone = 0;
    int m_iTickCount = 0;
    bool m_bBlinkBig = false;
    int m_iBlinkCount = 0;
};
