#pragma once
// A round left to itself, or with its picture dragged without pause: a finger held on the
// picture and moved a few points every step, turning back before either end. What the
// drag costs is read against the idle round in the same run. The clock is held where the
// round started, so the round never ends.
class GameHarness;

namespace bench {

class DraggedRound {
  public:
    // Starts the seeded round from the menu scene, past the tutorial, and steps until its
    // first notices are down. False when the round did not start.
    bool start(GameHarness& game, int chapter, int round, long seed);
    // What an idle step needs first: the clock put back (a finger still down is lifted).
    void prepareIdleStep();
    // What a dragging step needs first: the clock put back, the finger put down on the
    // picture if it is not, and moved on.
    void prepareDragStep();

  private:
    GameHarness* m_game = nullptr;
    int m_clock = 0;
    bool m_down = false;
    float m_x = 0;
    long m_moves = 0;
};

}  // namespace bench
