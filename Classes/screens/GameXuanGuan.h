#pragma once
// The chapter select (tag 1 of the menu scene): five cards slid by swipes; the centred card enters
// the challenge mode or an open chapter.
#include "screens/Tags.h"
#include "stage/scene.h"

class GameXuanGuan : public stage::Layer {
  public:
    static constexpr int kTag = tags::kMenuPage;
    static constexpr int kCardCount = 5;     // 0 challenge, 1..3 chapters, 4 never opens
    static constexpr int kCardTagBase = 10;  // + card index
    static constexpr int kPadlockTag = 1;    // inside a locked card
    static constexpr float kSwipeMin = 50;   // a drag of this many points or fewer is a tap
    static constexpr int kSlideStep = 20;    // points the row moves per frame

    static GameXuanGuan* create();
    ~GameXuanGuan() override;
    void onEnter() override;  // takes touches (the layer lets them go when it leaves)
    void draw() override;     // advances a running slide
    bool init() override;

    bool touchBegan(stage::Touch* touch) override;
    void touchMoved(stage::Touch* touch) override;
    void touchEnded(stage::Touch* touch) override;

    void CloseCallback(stage::Ref* sender);

    stage::Node* card(int index) const;
    bool isSliding() const { return m_bSliding; }

  private:
    void startSlide(bool towardNext);
    void slideOneFrame();
    void tapAt(stage::Vec2 location);

    stage::Node* m_pCards[kCardCount] = {};
    float m_fBeginX = 0;
    float m_fLastX = 0;
    // The begin x until a move is reported, then no number at all (NaN): equal to the last x
    // only for a touch that never moved. A plain 0 would also equal the last x of a swipe
    // whose last move was at the screen's left edge, and read it as a tap.
    float m_fFirstReportX = 0;
    int m_iSlideProgress = 0;  // points moved in this slide, toward -D (next) or +D (previous)
    int m_iSlideDistance = 0;  // D: half the screen width
    bool m_bTouching = false;
    bool m_bSliding = false;
    bool m_bTowardNext = true;
};
