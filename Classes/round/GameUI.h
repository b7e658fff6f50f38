#pragma once
// The HUD over the picture (tag 2 of the play scene): time bar and clock, target slots,
// round or challenge numbers, gold, the four prop buttons with counts and cool-down
// covers, shop and pause buttons, the last-ten-seconds glow, the tutorial overlay. Its
// frame runs the round: targets, announcements, clock, victory and time-over.
#include <string>

#include "screens/Tags.h"
#include "stage/menu.h"
#include "stage/scene.h"

namespace stage {
class Label;
class MenuItem;
class Sprite;
}  // namespace stage

class GameUI : public stage::Layer {
  public:
    static constexpr int kTag = tags::kHud;
    static constexpr int kGoldTag = 100;
    static constexpr int kPropCountTagBase = 200;    // + prop 0..3
    static constexpr int kTargetCountTagBase = 300;  // + slot 0..2
    static constexpr int kPropButtonTagBase = 400;   // + prop, inside its menu
    static constexpr int kPropMenuTagBase = 500;     // + prop
    static constexpr int kTutorialOverlayTag = tags::kTutorialOverlay;
    static constexpr int kTutorialPointerTag = tags::kTutorialPointer;
    static constexpr int kChallengeCountTag = 602;
    static constexpr int kClockTag = 603;
    static constexpr int kBubbleTag = 800;
    // The heights of the bands that lie over the picture: the target slots and time bar
    // along the top, the props and gold along the bottom.
    static constexpr float kTopBandHeight = 64;
    static constexpr float kBottomBandHeight = 56;

    static GameUI* create();
    ~GameUI() override;
    void draw() override;
    bool init() override;
    virtual void setFindWuPin(int slot);
    virtual void setWuPinFindRota();
    virtual void UpdateFindWuPin();
    void keyBackClicked() override;

    void propCallback(stage::Ref* sender);
    // Ends the first round's tutorial for good: its overlay and pointer go, the clock
    // runs from the next frame, no announcement follows, the game is saved.
    void endTutorial();
    // The HUD's top and bottom bands lie over the picture at this screen point: the
    // player sees no item there.
    bool hidesPicture(stage::Vec2 screen) const;
    void shopCallback(stage::Ref* sender);
    void menuCloseCallback(stage::Ref* sender);
    void tishiCallback(stage::Node* node);

  private:
    // Building (GameUI.cpp).
    void addPropButtons(float w);
    void addTargetSlots(float h);
    void addRoundNumbers(float h);
    void addTutorialOverlay(float w);
    // Writes a drawn target into slot s (and reports it); an emptied slot loses its labels.
    void applyTarget(int slot, int count);
    void removeSlotLabels(int slot);
    stage::MenuItem* propButton(int prop) const;
    // The shown name of a category; empty for none.
    static std::string targetName(int category);

    // Props (GameUIProps.cpp).
    void useProp(int prop, stage::MenuItem* button);
    void consumeProp(int prop, stage::MenuItem* button);
    void clearTextbooks();
    void showBubble();
    void searchWithMagnifier();

    // The frame's steps (GameUIFrame.cpp). updateTargets() is true when the round was
    // won, which ends the frame.
    bool updateTargets();
    void pulseMagnifier();
    void completionReward();
    void victory();
    void timeOver();
    void updateWarning();
    void updateClock();
    void updateTimeBar();
    void updateProps();

    stage::Label* m_pTargetName[3] = {};
    stage::Sprite* m_pPropCover[4] = {};
    stage::Node* m_pTimeBar = nullptr;
    stage::Node* m_pTopBand = nullptr;
    stage::Node* m_pBottomBand = nullptr;
    stage::Node* m_pTimeOverTop = nullptr;
    stage::Node* m_pTimeOverBottom = nullptr;
    int m_iBlinkWait = 0;
    int m_iNoticeDone = 0;
    int m_iTickCount = 0;
    bool m_bBlinkBig = false;
    int m_iBlinkCount = 0;
    int m_iRunningFrames = 0;  // frames run with the round going, for the clock report
};
