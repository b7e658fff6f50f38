#pragma once
// The skills screen (tag 4): eleven skills raised with gold, opened from the pause layer and the
// round result.
#include "screens/PopOver.h"
#include "screens/Tags.h"
#include "stage/menu.h"
#include "stage/scene.h"
#include "stage/scroll_view.h"
#include "widgets/ScreenParts.h"

class GameJiNeng : public FullScreenPopOver {
  public:
    static constexpr int kTag = tags::kPopOver;
    static constexpr int kContainerTag = 100;
    static constexpr int kScrollViewTag = 101;
    static constexpr int kGoldTag = 102;
    static constexpr int kMenuTag = 400;              // the close button
    static constexpr int kLevelMarkTagBase = 20;      // + 5 k + mark 0..4, in the container
    static constexpr int kPriceTagBase = 200;         // + k, in the container
    static constexpr int kPriceCaptionTagBase = 300;  // + k, in the container
    static constexpr float kRowHeight = 125;

    static GameJiNeng* create();
    ~GameJiNeng() override;
    void draw() override;
    bool init() override;

    void sjCallback(stage::Ref* sender);
    void CloseCallback(stage::Ref* sender);

    // The list's container (tag 100 of the scroll view, tag 101), or null.
    stage::Node* container() const;
    // The upgrade button of skill k (tag k) in the list, or null.
    stage::MenuItem* upgradeButton(int k) const;
};
