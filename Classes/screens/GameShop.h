#pragma once
// The shop (tag 5): the owned props and a scrolling list that sells props 0 to 3 for gold; opened
// from the HUD, an empty prop button and the round result.
#include "screens/Tags.h"
#include "stage/menu.h"
#include "stage/scene.h"
#include "stage/scroll_view.h"
#include "widgets/ScreenParts.h"

class GameShop : public stage::Layer, public stage::ScrollViewDelegate {
  public:
    static constexpr int kTag = tags::kShop;
    static constexpr int kOwnedCountTagBase = 100;  // + prop 0..3, in the owned-prop bar
    static constexpr int kGoldTag = 200;
    static constexpr int kScrollViewTag = 201;
    static constexpr int kMenuTag = 203;  // the close button and the section label
    static constexpr int kSectionLabelTag = 205;

    static GameShop* create();
    ~GameShop() override;
    // The shop covers the whole window: what it was opened over is not drawn meanwhile.
    void onEnter() override;
    void onExit() override;
    void draw() override;
    bool touchBegan(stage::Touch* touch) override;
    void touchMoved(stage::Touch* touch) override;
    void touchEnded(stage::Touch* touch) override;
    void touchCancelled(stage::Touch* touch) override;
    bool init() override;

    virtual void CloseCallback(stage::Ref* sender);
    virtual void BuyCallback(stage::Ref* sender);

    void scrollViewDidScroll(stage::ScrollView* view) override;
    void scrollViewDidZoom(stage::ScrollView* view) override;

    // The buy button of prop k (tag k) in the list, or null.
    stage::MenuItem* buyButton(int k) const;

  private:
    CoveredLayers m_covered;
};
