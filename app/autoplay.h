#pragma once
// The self-playing mode (--autoplay [LEVEL]): the game plays itself from the main menu
// through the same input path as a person, as a player would: it reads the targets the
// HUD shows, drags the picture to bring a matching item into view, taps it, misses now
// and then at lower levels, uses props, goes through the chapter and round selects and
// the result (next, again, now and then the shop or the skills), and plays on until it
// is stopped. It looks only at what is on the screen (labels, pictures, buttons, padlocks
// and cool-down rings); it never changes the game's state. Its own choices come from a
// generator of its own, so a seeded game plays the same way every time.
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "stage/geometry.h"

namespace stage {
class MenuItem;
class Node;
}  // namespace stage
class GameUI;
class GalleryLayer;

class AutoPlayer {
  public:
    static constexpr int kMinLevel = 1;
    static constexpr int kMaxLevel = 5;
    static constexpr int kDefaultLevel = 3;

    // level 1 (clumsy, slow) .. 5 (sharp, never misses). rounds > 0: ends the run once
    // that many rounds have ended and their results are on show.
    AutoPlayer(int level, uint32_t seed, int rounds = 0);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    // Steps without a round ending after which the run counts as stuck and ends. While a
    // round's clock runs the limit is that many steps after the clock would run out: a
    // round with a long clock (every skill raised, time found) is not stuck, but one whose
    // clock stands still is.
    static constexpr int kStuckSteps = 40000;
    // Every this many rounds a line with the node count and the resident memory goes to
    // the standard output ("autoplay: rounds N nodes M rss_kb K"), for soak runs.
    static constexpr int kStatsEvery = 50;

    void install();  // adds the step hook
    void onStep();
    int roundsEnded() const { return m_roundsEnded; }
    bool stuck() const { return m_stuck; }

  private:
    struct Op {
        enum class Kind { Down, Move, Up, Wait };
        Kind kind;
        stage::Vec2 p;
        int frames = 0;
    };

    void plan();
    bool planMenuScene();
    bool planPopOver();
    void planRound(GameUI* hud, GalleryLayer* picture);
    bool playTutorial(GameUI* hud);
    // `books` are the textbooks covering the picture, on the screen.
    bool useProps(GameUI* hud, const std::vector<stage::Rect>& books);

    // Gestures, queued as touches a finger would make.
    void tapAt(stage::Vec2 p, int waitAfter);
    void press(stage::MenuItem* item, int waitAfter);
    void swipe(float fromX, float toX, float y);
    void dragPicture(float dx);
    void flickPicture(float direction);  // < 0 to the left
    void idle(int frames);

    bool chance(double p);
    int pick(int n);  // 0..n-1
    double missChance() const;
    int thinkFrames() const;

    void roundEnded();
    void clockReported(int framesLeft);

    int m_level;
    int m_roundsWanted;
    int m_roundsEnded = 0;
    int m_listener = -1;
    int m_hook = -1;
    int m_wait = 0;
    bool m_endAsked = false;
    bool m_stuck = false;
    int m_stepsSinceEnd = 0;
    int m_stuckLimit = kStuckSteps;  // steps since the last round's end
    int m_lastClock = -1;            // the clock's last report, -1 before the first
    // In the challenge, which never runs out of targets, a player tires after so many finds
    // (counted from the round's start, which the game reports).
    int m_tapsThisRound = 0;
    std::deque<Op> m_ops;
    std::mt19937 m_rng;
};
