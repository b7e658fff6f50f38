#pragma once
// The round select (tag 2 of the menu scene): the fifteen rounds of a chapter with locks, stars and
// gold-round cool-downs.
#include <cstdint>

#include "screens/Tags.h"
#include "stage/scene.h"

namespace stage {
class RadialProgress;
class Sprite;
}  // namespace stage

class GameRound : public stage::Layer {
  public:
    static constexpr int kTag = tags::kRoundSelect;
    static constexpr int kRows = 3, kColumns = 5;
    static constexpr int kCardTagBase = 100;  // + round 1..15
    // A played gold round opens again this long after its result was shown.
    static constexpr int64_t kCoolDownSeconds = 1200;

    static GameRound* create();
    ~GameRound() override;
    void onEnter() override;  // takes touches (the layer lets them go when it leaves)
    void draw() override;     // the gold rounds' cool-downs
    bool init() override;

    bool touchBegan(stage::Touch* touch) override;
    void touchMoved(stage::Touch* touch) override;
    void touchEnded(stage::Touch* touch) override;

    void CloseCallback(stage::Ref* sender);

    // Cool-down of a gold round stamped at `stamp` (ms), seen at `now` (ms): 100 just played,
    // 0 ready; above 100 when the stamp lies in the future (the clock was set back).
    static float coolDownPercentage(int64_t stamp, int64_t now);
    // Whole minutes until the gold round stamped at `stamp` opens again (at least 1), for the
    // notice a tap on its card gives while it cools down.
    static int coolDownMinutesLeft(int64_t stamp, int64_t now);
    // The round 1..15 whose card, as drawn, holds the point (strictly inside), or 0.
    int roundAt(stage::Vec2 location) const;

    float percentage(int round) const;
    stage::RadialProgress* progress(int round) const;

  private:
    // The number of round n centred at `centre`, inside its card.
    void addRoundNumber(int n, stage::Vec2 centre);
    static int index(int round);  // into the 45-entry arrays

    float m_fPercent[45] = {};
    stage::RadialProgress* m_pProgress[45] = {};
};
