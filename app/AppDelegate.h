#pragma once
// The game's application delegate: launch into the menu scene, pause on background, and
// see the saves on the disk before the game may be stopped or ends.
#include <optional>
#include <utility>

#include "stage/application.h"

class AppDelegate : public stage::ApplicationDelegate {
  public:
    // seed: fixed seed for the random draws; none seeds them from the clock.
    explicit AppDelegate(std::optional<long> seed = std::nullopt);
    ~AppDelegate() override;  // shuts the audio down

    // Starts this round straight after the menu scene is built (--round): the save is
    // loaded and the daily reward granted as usual, its screen is never shown.
    void setStartRound(int chapter, int round) { m_startRound = std::make_pair(chapter, round); }

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() override;

  private:
    std::optional<long> m_seed;
    int m_clockHook = -1;
    std::optional<std::pair<int, int>> m_startRound;
};
