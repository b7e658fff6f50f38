#pragma once
// The busiest frame of a round, kept going for as long as a benchmark steps it: the whole
// picture and the HUD, one tap on the picture every step (a wrong item, then an empty
// place, in turn), the floating effects those taps raise, and a target notice that is
// shown again whenever the last one has gone. The clock is held where the round started,
// so the round never ends.
#include <vector>

#include "stage/geometry.h"

class GameHarness;

namespace stage {
class Texture;
}

namespace bench {

class BusyRound {
  public:
    // Starts the seeded round from the menu scene and steps until the frame is at its
    // busiest: effects from a second of taps and a notice fully down. False when the
    // round offers no wrong item or no empty place to tap.
    bool start(GameHarness& game, int chapter, int round, long seed);
    // What a step needs first: the clock put back, a notice if none is up, the tap queued.
    void prepareStep();

    int wrongPlaces() const { return int(m_wrong.size()); }
    int emptyPlaces() const { return int(m_empty.size()); }
    // The sheet the picture's items are drawn from, and how many items it has.
    const stage::Texture* itemSheet() const { return m_itemSheet; }
    int itemSprites() const { return m_itemSprites; }
    int itemSheets() const { return m_itemSheets; }

  private:
    void findTapPlaces();

    GameHarness* m_game = nullptr;
    std::vector<stage::Vec2> m_wrong, m_empty;  // screen points
    int m_clock = 0;
    long m_taps = 0;
    const stage::Texture* m_itemSheet = nullptr;
    int m_itemSprites = 0;
    int m_itemSheets = 0;
};

// Floating effects and notices on the running scene now.
int effectsOnScreen();
bool noticeOnScreen();
bool noticeFullyDown();

}  // namespace bench
