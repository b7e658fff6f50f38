#pragma once
// The shop (tag 5): the owned props and a scrolling list that sells props 0 to 3 for gold; opened
// from the HUD, an empty prop button and the round result.
#include "screens/PopOver.h"
#include "screens/Tags.h"
#include "stage/menu.h"
#include "stage/scene.h"
#include "stage/scroll_view.h"
#include "widgets/ScreenParts.h"

class GameShop : public FullScreenPopOver {
  public:
    static constexpr int kTag = tags::kShop;
    static constexpr int kOwnedCountTagBase = 100;  // + prop 0..3, in the owned-prop bar
    static constexpr int kGoldTag = 200;
    static constexpr int kScrollViewTag = 201;
    static constexpr int kMenuTag = 203;  // the close button and the section label
    static constexpr int kSectionLabelTag = 205;

    static GameShop* create();
    ~GameShop() override;
    void draw() override;
    bool init() override;

    virtual void CloseCallback(stage::Ref* sender);
    virtual void BuyCallback(stage::Ref* sender);

    // The buy button of prop k (tag k) in the list, or null.
    stage::MenuItem* buyButton(int k) const;
};
