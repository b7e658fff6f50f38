#pragma once
// The daily login reward: the seven-day strip, today's tile uncovered and ticked off,
// the amount announced. The gold itself was granted by the main menu's day-change check.
#include "screens/Tags.h"
#include "stage/radial_progress.h"
#include "stage/scene.h"

// Gold for days 1..6 of a run of consecutive days; day 7 draws 200..499.
constexpr int kDailyGold[6] = {50, 50, 100, 100, 150, 150};

class Gamedl : public stage::Layer {
  public:
    static constexpr int kTag = tags::kPopOver;
    static constexpr int kTodayCoverTag = 20;
    static constexpr int kCheckMarkTag = 10;     // + day index 0..6, days other than today
    static constexpr int kMessageTag = 30;       // the claim's message
    static constexpr int kMessagePlateTag = 31;  // the plate it rides on
    static constexpr int kMessageZ = 2;          // over the check marks and the sparks

    static Gamedl* create();
    ~Gamedl() override;
    void draw() override;
    bool init() override;
    void CloseCallback(stage::Ref* sender);

    stage::RadialProgress* todayIndicator() const { return m_pProgress; }
    float percentage() const { return m_fPercentage; }
    int frameCount() const { return m_iFrame; }

  private:
    stage::RadialProgress* m_pProgress = nullptr;
    float m_fPercentage = 0;
    int m_iFrame = 0;
};
