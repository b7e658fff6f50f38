#pragma once
// The game's application delegate: launch into the menu scene, pause on background.
#include <optional>

#include "stage/application.h"

class AppDelegate : public stage::ApplicationDelegate {
  public:
    // seed: fixed seed for the random draws; none seeds them from the clock.
    explicit AppDelegate(std::optional<long> seed = std::nullopt);
    ~AppDelegate() override;  // shuts the audio down

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

  private:
    std::optional<long> m_seed;
    int m_clockHook = -1;
};
